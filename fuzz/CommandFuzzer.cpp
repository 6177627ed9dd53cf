// Whole commands on the in-memory Windows, with fuzzed HOSTS bytes and attributes, entry file
// and arguments. Whatever the input: the exit code is 0, 1 or 2; a run that does not succeed
// leaves the HOSTS file byte for byte as it was; the attributes of the HOSTS file are as before
// after every command but /res and /attr; and no argument brings a line into the file: the new
// file has at most the lines that the command may add.
#include <cstdlib>

#include "FuzzInput.h"
#include "cli/Run.h"
#include "fake/FakePlatform.h"
#include "hosts/Errors.h"
#include "model/TextLines.h"

namespace quarnel {
namespace {

const std::u16string kHosts = u"C:\\Windows\\System32\\drivers\\etc\\hosts";

struct Command {
  std::u16string word;
  size_t most_lines_added;  // by the command itself, beyond what an entry file brings
  bool entry_file_adds;
  bool keeps_attributes;
};

const Command kCommands[] = {
    {u"/a", 1, false, true},    {u"/r", 0, false, true},     {u"/am", 0, true, true},
    {u"/rm", 0, false, true},   {u"/rip", 0, false, true},   {u"/b", 0, false, true},
    {u"/res", 0, false, false}, {u"/attr", 0, false, false}, {u"/fdns", 0, false, true},
    {u"/A", 1, false, true},
};

size_t LineCount(std::string_view bytes) {
  try {
    return test::DecodeTextLines(bytes).size();
  } catch (const EEncodingError&) {
    return 0;
  }
}

}  // namespace
}  // namespace quarnel

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quarnel;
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

  const int exit_code = Run();
  if (exit_code != kExitSuccess && exit_code != kExitError &&
      exit_code != kExitInvalidCommandLine) {
    std::abort();
  }
  const FakePlatform::File* after = fake.FindFile(kHosts);
  if (after == nullptr) std::abort();
  if (exit_code != kExitSuccess && after->bytes != hosts) std::abort();
  if (command.keeps_attributes && after->attributes != attributes) std::abort();
  if (exit_code == kExitSuccess && after->bytes != hosts && command.word != u"/res") {
    const size_t most = LineCount(hosts) + command.most_lines_added +
                        (command.entry_file_adds ? LineCount(entries) : 0);
    if (LineCount(after->bytes) > most) std::abort();
  }
  return 0;
}
