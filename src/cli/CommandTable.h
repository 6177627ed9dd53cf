// CommandTable.h: the commands, one row each, and the dispatch that runs the matching row.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/CommandLine.h"
#include "cli/Questions.h"

namespace quarnel {

enum class AddressChecks { kNone, kSecond, kSecondAndThird };
enum class ClosingLine { kNone, kDone };
// Whether the command holds the edit lock: every command that reads or changes the HOSTS file
// or its attributes does.
enum class EditLockStep { kNone, kHold };

// What a row runs: a step that changes or does something, or a question, whose answer ends the
// run with kExitSuccess or kExitNo.
using Operation = std::variant<void (*)(const Arguments&), Answer (*)(const Arguments&)>;

struct CommandRow {
  std::u16string_view word;  // lower case, compared with the lowered command word
  size_t argument_count;     // exact, the command word included
  AddressChecks address_checks;
  size_t host_argument;  // the argument that names a host (no CR, no LF in it); 0: none
  // Lower case; the last argument, lowered, must be this word; empty: any.
  std::u16string_view last_argument;
  // Printed before the operation, "{2}" and "{3}" standing for those arguments; empty: none.
  std::u16string_view progress_line;
  EditLockStep edit_lock_step;
  Operation operation;
  ClosingLine closing_line;
};

// Every command, in the order in which rows are tried.
const std::vector<CommandRow>& CommandTable();

// The first row that `arguments` run: the lowered word, the exact count, the address checks, the
// host check and the last argument all match. Nullptr when none does.
const CommandRow* FindCommand(const Arguments& arguments);

// `progress_line` with each "{2}" and "{3}" replaced by that argument.
std::u16string ExpandProgressLine(std::u16string_view progress_line, const Arguments& arguments);

// Runs `row`: its progress line, edit lock, operation and closing line. Returns the answer of a
// question, and kYes for every other command. Raises what the operation or a console line raises.
Answer RunCommand(const CommandRow& row, const Arguments& arguments);

}  // namespace quarnel
