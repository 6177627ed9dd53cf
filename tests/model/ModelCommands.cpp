// ModelCommands.cpp: the command words and the model functions that they run.
#include "model/ModelCommands.h"

#include "files/Errors.h"
#include "hosts/DefaultHosts.h"
#include "model/BlockModel.h"
#include "model/RowByRowModel.h"
#include "text/Utf.h"

namespace quarnel::test {
namespace {

const std::u16string& Second(const ModelCall& call) { return ArgumentAt(call.arguments, 2); }
const std::u16string& Third(const ModelCall& call) { return ArgumentAt(call.arguments, 3); }

// The HOSTS file that a block edit leaves: its lines written, or the file as it was where the
// edit writes nothing; nothing where it refuses. Raises EEncodingError where it cannot read a file.
std::optional<std::string> BlockEditBytes(const ModelBlockResult& result, const std::string& hosts) {
  // An unreadable list or HOSTS file is raised as an exception, while a refusal is an empty
  // optional, so a caller can tell an encoding error from a command that declines to edit.
  switch (result.refusal) {
    case BlockRefusal::kListUnreadable:
    case BlockRefusal::kHostsUnreadable:
      throw EEncodingError();
    case BlockRefusal::kList:
    case BlockRefusal::kMarkers:
      return std::nullopt;
    case BlockRefusal::kNone:
      break;
  }
  // No lines at all is not the same as an empty list: without lines the bytes go back unchanged,
  // so "# mine\n" with no block to untag keeps its bare LF, whereas an empty list leaves an empty
  // file.
  if (!result.lines) return hosts;
  std::string bytes;
  for (const std::u16string& line : *result.lines) bytes.append(ToUtf8(line)).append("\r\n");
  return bytes;
}

// A row that leaves out attributes or refusals takes the defaults of ModelCommand, kKept and
// "EEntryActive". Words must be in lower case here, because FindModelCommand compares them
// exactly. The lambdas capture nothing, as run is a plain function pointer, and those that return
// a plain string spell out the optional return type to match it.
const ModelCommand kModelCommands[] = {
    {.word = u"/a",
     .target = ModelTarget::kHostsFile,
     .run = [](const ModelCall& c) -> std::optional<std::string> {
       return ModelAdd(c.hosts, Second(c), Third(c));
     }},
    {.word = u"/r",
     .target = ModelTarget::kHostsFile,
     .run = [](const ModelCall& c) -> std::optional<std::string> {
       return ModelRemove(c.hosts, Second(c));
     }},
    {.word = u"/d",
     .target = ModelTarget::kHostsFile,
     .run = [](const ModelCall& c) -> std::optional<std::string> {
       return ModelDisable(c.hosts, Second(c));
     }},
    {.word = u"/e",
     .target = ModelTarget::kHostsFile,
     .run = [](const ModelCall& c) { return ModelEnable(c.hosts, Second(c)); }},
    {.word = u"/am",
     .target = ModelTarget::kHostsFile,
     .run = [](const ModelCall& c) -> std::optional<std::string> {
       return ModelAddFromFile(c.hosts, c.file_bytes(Second(c)));
     }},
    {.word = u"/rm",
     .target = ModelTarget::kHostsFile,
     .run = [](const ModelCall& c) -> std::optional<std::string> {
       return ModelRemoveFromFile(c.hosts, c.file_bytes(Second(c)));
     }},
    {.word = u"/rip",
     .target = ModelTarget::kHostsFile,
     .run = [](const ModelCall& c) -> std::optional<std::string> {
       return ModelReplaceAddress(c.hosts, Second(c), Third(c));
     }},
    {.word = u"/b",
     .target = ModelTarget::kSecondArgument,
     .run = [](const ModelCall& c) -> std::optional<std::string> {
       // The backup is decoded and encoded again, not copied byte by byte: a HOSTS file with LF
       // line ends or in UTF-16 is expected as UTF-8 with CR LF.
       return ModelTextCopy(c.hosts);
     }},
    // Without a file to restore from, the default text, as it stands.
    {.word = u"/res",
     .target = ModelTarget::kHostsFile,
     .run = [](const ModelCall& c) -> std::optional<std::string> {
       // A count of 1 is the command word alone.
       if (ArgumentCount(c.arguments) == 1) return std::string(DefaultHostsText());
       return ModelTextCopy(c.file_bytes(Second(c)));
     },
     .attributes = ModelAttributes::kArchiveAlone},
    {.word = u"/sync",
     .target = ModelTarget::kHostsFile,
     .run = [](const ModelCall& c) {
       // A list file that is not there arrives as an empty list, not as std::nullopt, because
       // file_bytes returns a plain string.
       return BlockEditBytes(ModelSync(c.hosts, Second(c), c.file_bytes(Third(c))), c.hosts);
     },
     .refusals = "EEntryList EBlockMarkers"},
    {.word = u"/untag",
     .target = ModelTarget::kHostsFile,
     .run = [](const ModelCall& c) {
       return BlockEditBytes(ModelUntag(c.hosts, Second(c)), c.hosts);
     },
     .refusals = "EBlockMarkers"},
};

}  // namespace

bool ModelCommand::ReportsRefusal(std::string_view output) const {
  std::string_view kinds = refusals;
  while (!kinds.empty()) {
    const size_t blank = kinds.find(' ');
    // The colon and blank make the whole kind match, and it must stand at the start of the output
    // or right after a line feed, so a kind quoted within a line does not count.
    const std::string line_start = std::string(kinds.substr(0, blank)) + ": ";
    if (output.starts_with(line_start) || output.find("\n" + line_start) != std::string::npos) {
      return true;
    }
    // After the last kind no blank is found, and the empty view ends the loop.
    kinds = blank == std::string_view::npos ? std::string_view() : kinds.substr(blank + 1);
  }
  return false;
}

const ModelCommand* FindModelCommand(std::u16string_view word) {
  // "/RIP" finds the row "/rip". The pointer returned leads into the static table, so it stays
  // valid and is not the caller's to free.
  const std::u16string lowered = LowerAscii(word);
  for (const ModelCommand& command : kModelCommands) {
    if (command.word == lowered) return &command;
  }
  return nullptr;
}

}  // namespace quarnel::test
