// Whole commands on the in-memory Windows, with fuzzed HOSTS bytes and attributes, entry file
// and arguments, against the row-by-row model. Whatever the input: the exit code is 0, 1 or 2, or
// 3 for a question or a preview; a command refuses (EEntryActive) exactly where the model does; a
// run that does not succeed leaves the HOSTS file byte for byte as it was; the attributes of the
// HOSTS file are as before after every command but /res and /attr; a command succeeds only where
// the model can read every file that it reads; and a run that succeeds leaves the files that the
// model gives (the HOSTS file, or the backup that /b writes; the questions write nothing), every
// other file as it was. A preview (/n before an editing command) leaves every file and attribute
// as it was, exits with 3 exactly where the model's HOSTS file differs from the one there (0
// where it does not, 1 or 2 otherwise), and its diff, applied to the lines of the HOSTS file,
// gives the model's lines.
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "cli/CommandLine.h"
#include "cli/Run.h"
#include "files/Errors.h"
#include "files/TextBytes.h"
#include "hosts/DefaultHosts.h"
#include "model/RowByRowModel.h"
#include "model/UnifiedDiff.h"
#include "platform/FakePlatform.h"

namespace quarnel::test {
namespace {

const std::u16string kHosts = u"C:\\Windows\\System32\\drivers\\etc\\hosts";

struct Command {
  std::u16string word;
  bool keeps_attributes;
};

// The seeds in fuzz/corpus/ pick commands by their place here: new ones go at the end.
const Command kCommands[] = {
    {u"/a", true},    {u"/r", true},    {u"/am", true},     {u"/rm", true},   {u"/rip", true},
    {u"/b", true},    {u"/res", false}, {u"/attr", false},  {u"/fdns", true}, {u"/A", true},
    {u"/q", true},    {u"/l", true},    {u"/check", true},
    {u"/n /a", true}, {u"/n /r", true}, {u"/n /am", true},  {u"/N /rm", true}, {u"/n /rip", true},
    {u"/n /res", true},
    {u"/d", true},    {u"/e", true},    {u"/n /d", true},   {u"/N /e", true},
};

// Raised by ModelWrites where the model says that the command refuses (EEntryActive).
struct ModelRefusal {};

// The lines of the file `bytes` as the program reads them. Raises what DecodeTextBytes raises.
std::vector<std::string> LinesOf(const std::string& bytes) {
  std::vector<std::string> lines;
  ForEachTextLine(DecodeTextBytes(bytes),
                  [&lines](std::string_view line, bool) { lines.emplace_back(line); });
  return lines;
}

// Whether a line of `output` is the error report of EEntryActive: no answer or diff line starts
// so.
bool ReportsEntryActive(const std::string& output) {
  return output.starts_with("EEntryActive: ") ||
         output.find("\nEEntryActive: ") != std::string::npos;
}

using Files = std::map<std::u16string, std::string>;

// The files, by full path, that the command of `arguments` writes when it succeeds, with their
// bytes by the model; `fake` holds the files as they are before the run. Raises EEncodingError
// where the model cannot read a file that the command reads, ModelRefusal where it refuses.
Files ModelWrites(FakePlatform& fake, const Arguments& arguments) {
  const auto bytes_at = [&fake](const std::u16string& path) {
    const FakePlatform::File* file = fake.FindFile(path);
    return file == nullptr ? std::string() : file->bytes;
  };
  const std::string hosts = bytes_at(kHosts);
  const std::u16string word = LowerAscii(ArgumentAt(arguments, 1));
  const std::u16string& second = ArgumentAt(arguments, 2);
  const std::u16string& third = ArgumentAt(arguments, 3);
  if (word == u"/a") return {{kHosts, ModelAdd(hosts, second, third)}};
  if (word == u"/r") return {{kHosts, ModelRemove(hosts, second)}};
  if (word == u"/d") return {{kHosts, ModelDisable(hosts, second)}};
  if (word == u"/e") {
    std::optional<std::string> enabled = ModelEnable(hosts, second);
    if (!enabled) throw ModelRefusal();
    return {{kHosts, std::move(*enabled)}};
  }
  if (word == u"/am") return {{kHosts, ModelAddFromFile(hosts, bytes_at(second))}};
  if (word == u"/rm") return {{kHosts, ModelRemoveFromFile(hosts, bytes_at(second))}};
  if (word == u"/rip") return {{kHosts, ModelReplaceAddress(hosts, second, third)}};
  if (word == u"/b") return {{fake.GetFullPath(second), ModelTextCopy(hosts)}};
  if (word == u"/res") {
    if (ArgumentCount(arguments) == 1) return {{kHosts, std::string(DefaultHostsText())}};
    return {{kHosts, ModelTextCopy(bytes_at(second))}};
  }
  return {};
}

}  // namespace
}  // namespace quarnel::test

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quarnel;
  using namespace quarnel::test;
  fuzz::InputReader input(data, size);
  const Command& command = kCommands[input.Byte() % std::size(kCommands)];
  const uint32_t attributes =
      kAttributeArchive |
      (input.Byte() & (kAttributeReadOnly | kAttributeHidden | kAttributeSystem));
  const std::string hosts(input.Piece());
  const std::string entries(input.Piece());
  const std::u16string tail = fuzz::CodeUnits(input.Rest());

  FakePlatform fake;
  ScopedPlatform scoped(fake);
  fake.environment[u"WINDIR"] = u"C:\\Windows";
  fake.AddFile(kHosts, hosts, attributes);
  fake.AddFile(u"C:\\work\\list.txt", entries);
  fake.AddFile(u"C:\\work\\restore.txt", entries);
  fake.command_line = u"quarnel.exe " + command.word + u" " + tail;

  // A preview is held against the model of the command after /n.
  Arguments arguments = SplitCommandLine(fake.command_line);
  const bool preview = LowerAscii(ArgumentAt(arguments, 1)) == u"/n";
  if (preview) arguments.erase(arguments.begin() + 1);
  std::optional<Files> expected;
  bool refused = false;
  try {
    expected = ModelWrites(fake, arguments);
  } catch (const EEncodingError&) {
  } catch (const ModelRefusal&) {
    refused = true;
  }
  const std::map<std::u16string, FakePlatform::File> before = fake.files;

  const int exit_code = Run();
  const bool question = command.word == u"/q" || command.word == u"/l" || command.word == u"/check";
  if (exit_code != kExitSuccess && exit_code != kExitError &&
      exit_code != kExitInvalidCommandLine && !((question || preview) && exit_code == kExitNo)) {
    std::abort();
  }
  // A command line that matches no command reaches no edit; any other refuses where the model does.
  if (exit_code != kExitInvalidCommandLine && ReportsEntryActive(fake.output) != refused) {
    std::abort();
  }
  if (preview) {
    if (fake.files.size() != before.size()) std::abort();
    for (const auto& [path, file] : before) {
      const FakePlatform::File* now = fake.FindFile(path);
      if (now == nullptr || now->bytes != file.bytes || now->attributes != file.attributes) {
        std::abort();
      }
    }
    if (exit_code != kExitSuccess && exit_code != kExitNo) return 0;
    if (!expected || expected->count(kHosts) == 0) std::abort();
    const std::string& model = expected->at(kHosts);
    if ((exit_code == kExitNo) != (model != hosts)) std::abort();
    std::vector<std::string> old_lines;
    try {
      old_lines = LinesOf(hosts);
    } catch (const EEncodingError&) {
      // /res shows a HOSTS file that is not well-formed UTF-8 as best it can; the model cannot.
      return 0;
    }
    const AppliedDiff applied = ApplyUnifiedDiff(old_lines, fake.output);
    if (!applied.error.empty() || applied.lines != LinesOf(model)) std::abort();
    return 0;
  }
  const FakePlatform::File* after = fake.FindFile(kHosts);
  if (after == nullptr) std::abort();
  if (exit_code != kExitSuccess && after->bytes != hosts) std::abort();
  if (command.keeps_attributes && after->attributes != attributes) std::abort();
  if (exit_code != kExitSuccess) return 0;

  if (!expected) std::abort();
  Files files;
  for (const auto& [path, file] : before) files[path] = file.bytes;
  for (const auto& [path, bytes] : *expected) files[path] = bytes;
  if (fake.files.size() != files.size()) std::abort();
  for (const auto& [path, file] : fake.files) {
    const auto found = files.find(path);
    if (found == files.end() || found->second != file.bytes) std::abort();
  }
  return 0;
}
