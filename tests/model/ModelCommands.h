// ModelCommands.h: the row-by-row model of every command that writes a file, one row per command
// word: where the tests that hold whole commands against the model look a command up.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "cli/CommandLine.h"

namespace quarnel::test {

// What a command reads: the HOSTS file's bytes, its arguments as the run splits them (the
// program's name first, then the command word), and the bytes of a file that an argument names
// (empty for a file that is not there).
struct ModelCall {
  const std::string& hosts;
  const Arguments& arguments;
  const std::function<std::string(const std::u16string& path)>& file_bytes;
};

// The file that a command writes: the HOSTS file, or the one that its second argument names.
enum class ModelTarget { kHostsFile, kSecondArgument };

// What a command that succeeds leaves of the HOSTS file's attributes.
enum class ModelAttributes { kKept, kArchiveAlone };

struct ModelCommand {
  std::u16string_view word;  // lower case
  ModelTarget target;
  // The bytes of the target after the command, or nothing where the command refuses
  // (EEntryActive). Raises what DecodeTextLines raises for a file that the command reads.
  std::optional<std::string> (*run)(const ModelCall& call);
  ModelAttributes attributes = ModelAttributes::kKept;
  // The error kinds by which the program reports the command's refusals, separated by blanks.
  std::string_view refusals = "EEntryActive";

  // Whether a line of `output` reports one of the refusals.
  bool ReportsRefusal(std::string_view output) const;
};

// The model of the command word `word` (in any letter case), or nullptr where the model has none.
const ModelCommand* FindModelCommand(std::u16string_view word);

}  // namespace quarnel::test
