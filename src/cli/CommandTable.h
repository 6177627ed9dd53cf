// CommandTable.h: the commands, one row each, and the dispatch that runs the matching row.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/CommandLine.h"
#include "cli/Questions.h"
#include "hosts/EditTarget.h"
#include "hosts/OwnedBlocks.h"

namespace quarnel {

enum class AddressChecks { kNone, kSecond, kSecondAndThird };
enum class ClosingLine { kNone, kDone };
// What an empty quoted argument (which vanishes from the arguments) does to a row: nothing, or
// the row does not match where one vanished.
enum class EmptyArgument { kVanishes, kRefused };
// Whether the command holds the edit lock: every command that changes the HOSTS file or its
// attributes, or copies it, does; the questions, which only read it, do not.
enum class EditLockStep { kNone, kHold };

// What the words after a row's command word are: the command's own operands, or an editing
// command that the row runs without writing (/n).
enum class Operands { kOwn, kEditingCommand };

// What an edit tells besides its walk: the block that /sync or /untag worked on.
struct EditReport {
  std::optional<BlockOutcome> block;
};

// What a row runs: a step that changes or does something; a question, whose answer ends the run
// with kExitSuccess or kExitNo; or an edit of the HOSTS file, told to the target that the run
// hands it (the file itself, or under /n a diff of it). None for the /n row, which runs the edit
// after its word.
using Step = void (*)(const Arguments&);
using Question = Answer (*)(const Arguments&, AnswerForm form);
using Edit = EditReport (*)(const Arguments&, EditTarget& target);
using Operation = std::variant<std::monostate, Step, Question, Edit>;

// One command. A row names its word, its count and what it runs; every other column is "none"
// unless the row names it.
struct CommandRow {
  std::u16string_view word;  // lower case, compared with the lowered command word
  // The operands as the user reads them, "<address> <host>"; empty: none. RowShape adds the rest.
  std::u16string_view operand_shape = {};
  size_t argument_count = 0;  // exact, the command word included (not for kEditingCommand)
  AddressChecks address_checks = AddressChecks::kNone;
  size_t host_argument = 0;  // the argument that names a host (no CR, no LF in it); 0: none
  size_t tag_argument = 0;   // the argument that names a block (IsBlockTag); 0: none
  EmptyArgument empty_argument = EmptyArgument::kVanishes;
  // With kRefused: what the row does, as the line about a refused empty argument tells it
  // ("restores the default text").
  std::u16string_view does_alone = {};
  // Printed before the operation, "{2}" and "{3}" standing for those arguments; empty: none.
  std::u16string_view progress_line = {};
  EditLockStep edit_lock_step = EditLockStep::kNone;
  Operation operation = {};
  ClosingLine closing_line = ClosingLine::kNone;
  // With kEditingCommand, the count, checks and operation are those of the edit's row that the
  // words after the command word match.
  Operands operands = Operands::kOwn;
};

// Every command, in the order in which rows are tried.
const std::vector<CommandRow>& CommandTable();

// Whether `row` edits the HOSTS file, which is what /n can preview.
bool IsEdit(const CommandRow& row);

// Whether a last argument /json beyond the row's count is the flag that asks for its answer (a
// question) or its report (an edit) in JSON; the other steps have nothing to tell a program.
bool TakesJson(const CommandRow& row);

// The command line that `row` runs, as the user reads it: "/a <address> <host> [/json]".
std::u16string RowShape(const CommandRow& row);

// The check of a row that a command line fails, in the order in which they are made.
enum class RowCheck { kCount, kEmptyArgument, kAddress, kHost, kTag };

// The first check of `row` that `arguments` fail, and the argument that fails it (0 for the
// count and the empty argument); nothing where `row` runs them as they stand. Not for a row of
// kEditingCommand.
struct RowFault {
  RowCheck check;
  size_t argument = 0;
};
std::optional<RowFault> FindRowFault(const CommandRow& row, const Arguments& arguments);

// Whether `argument` is the /json flag's word, in any letter case.
bool IsJsonFlag(std::u16string_view argument);

// `arguments` without the command word: the command that follows it, as its own command line.
Arguments ArgumentsAfterWord(const Arguments& arguments);

// The first row that `arguments` run: the lowered word, the exact count, the address checks and
// the host check all match, or for a row of kEditingCommand the lowered word, and the words after
// it match an edit's row. A last /json (in any case) is first taken for the flag of a row that
// takes it: the row is the first that takes /json and that the words before the flag run. So
// "/l /json" lists every name as JSON, while "/q /json" asks for the host "/json" in lines and
// "/q /json /json" in JSON. Nullptr when no row matches, and where a row that takes /json refuses
// the empty argument that vanished before the flag ("/res "" /json").
const CommandRow* FindCommand(const Arguments& arguments);

// Whether `arguments`, a command line that FindCommand matched to `row`, end in its /json flag.
bool HasJsonFlag(const CommandRow& row, const Arguments& arguments);

// The lowered command word of the command that `arguments`, matched to `row`, run in JSON: its
// own, or under /n the edit's; nothing where they do not end in that command's /json flag.
std::optional<std::string> JsonCommandWord(const CommandRow& row, const Arguments& arguments);

// `progress_line` with each "{2}" and "{3}" replaced by that argument.
std::u16string ExpandProgressLine(std::u16string_view progress_line, const Arguments& arguments);

// How a command ended, which its exit code tells: it did what was asked (or a question found its
// answer yes); a question was answered no; or a preview found that its edit would change the
// HOSTS file.
enum class CommandOutcome { kSuccess, kAnsweredNo, kWouldWrite };

// Runs `row`: its progress line, edit lock, operation (an edit told to the HOSTS file) and closing
// line; for a row of kEditingCommand, the edit after its word told to a unified diff on standard
// output, with no lock, progress or closing line. With its /json flag, an edit (under /n too)
// writes the one document of WriteEditJson in place of every line. Raises what the operation or
// a console line raises.
CommandOutcome RunCommand(const CommandRow& row, const Arguments& arguments);

}  // namespace quarnel
