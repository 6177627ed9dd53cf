// ModelCommands.cpp: the command words and the model functions that they run.
#include "model/ModelCommands.h"

#include "hosts/DefaultHosts.h"
#include "model/RowByRowModel.h"

namespace quarnel::test {
namespace {

const std::u16string& Second(const ModelCall& call) { return ArgumentAt(call.arguments, 2); }
const std::u16string& Third(const ModelCall& call) { return ArgumentAt(call.arguments, 3); }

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
       return ModelTextCopy(c.hosts);
     }},
    // Without a file to restore from, the default text, as it stands.
    {.word = u"/res",
     .target = ModelTarget::kHostsFile,
     .run = [](const ModelCall& c) -> std::optional<std::string> {
       if (ArgumentCount(c.arguments) == 1) return std::string(DefaultHostsText());
       return ModelTextCopy(c.file_bytes(Second(c)));
     },
     .attributes = ModelAttributes::kArchiveAlone},
};

}  // namespace

const ModelCommand* FindModelCommand(std::u16string_view word) {
  const std::u16string lowered = LowerAscii(word);
  for (const ModelCommand& command : kModelCommands) {
    if (command.word == lowered) return &command;
  }
  return nullptr;
}

}  // namespace quarnel::test
