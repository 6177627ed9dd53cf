// Whole commands on the in-memory Windows against the row-by-row model: every sample of
// tests/samples/command-samples.txt, its inputs bound to fuzzed values (host names and addresses,
// at times words of the HOSTS file; entry-file and backup bytes; at times fuzzed paths), an edit
// at times previewed with /n, its own words at times in upper case, on fuzzed HOSTS bytes and
// attributes. Whatever the input: the exit code is 0, 1 or 2, or 3 for a question or a preview; a
// command fails where the model refuses, and reports a refusal (EEntryActive, EEntryList, EBlockMarkers) only there; a run that does not succeed leaves
// the HOSTS file byte for byte as it was; the attributes of the HOSTS file are as before after
// every command but those that write them (/attr) or that the model says leave Archive alone
// (/res, which then does); a command succeeds only where the model can read every file that it
// reads; and a run that succeeds leaves the files that the model gives (the HOSTS file, or the
// backup that /b writes; the questions and /fdns write nothing), every other file as it was. A
// preview (/n before an editing command) leaves every file and attribute as it was, exits with 3
// exactly where the model's HOSTS file differs from the one there (0 where it does not, 1 or 2
// otherwise), and its diff, applied to the lines of the HOSTS file, gives the model's file.
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "FuzzInput.h"
#include "cli/CommandLine.h"
#include "cli/CommandTable.h"
#include "cli/Run.h"
#include "files/Errors.h"
#include "files/TextBytes.h"
#include "model/ModelCommands.h"
#include "model/UnifiedDiff.h"
#include "platform/FakePlatform.h"
#include "samples/CommandSamples.h"
#include "text/Utf.h"

namespace quarnel::test {
namespace {

const std::u16string kHosts = u"C:\\Windows\\System32\\drivers\\etc\\hosts";
const std::u16string kEntryFile = u"C:\\work\\list.txt";
const std::u16string kBackup = u"C:\\work\\restore.txt";

// Raised by ModelWrites where the model says that the command refuses (its ModelCommand::refusals).
struct ModelRefusal {};

// The lines of the file `bytes` as the program reads them. Raises what DecodeTextBytes raises.
std::vector<std::string> LinesOf(const std::string& bytes) {
  std::vector<std::string> lines;
  ForEachTextLine(DecodeTextBytes(bytes),
                  [&lines](std::string_view line, bool) { lines.emplace_back(line); });
  return lines;
}

// `lines` as the edits write them: UTF-8 with CR LF after every line.
std::string WrittenForm(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text.append(line).append("\r\n");
  return text;
}

// Up to 128 words of `bytes` between blanks and "#", read as UTF-8 as well as they can be: the
// names and addresses that a HOSTS file holds, for inputs that hit its lines.
std::vector<std::u16string> WordsOf(std::string_view bytes) {
  std::vector<std::u16string> words;
  size_t pos = 0;
  const auto separates = [](char c) { return static_cast<uint8_t>(c) <= 32 || c == '#'; };
  while (pos < bytes.size() && words.size() < 128) {
    while (pos < bytes.size() && separates(bytes[pos])) ++pos;
    const size_t start = pos;
    while (pos < bytes.size() && !separates(bytes[pos])) ++pos;
    if (pos > start) words.push_back(FromUtf8Lenient(bytes.substr(start, pos - start)));
  }
  return words;
}

// The values of a sample's inputs, taken off `input`: each a word of `hosts` (at times with a to
// z and A to Z flipped) or fuzzed code units; the entry file and the backup the files at
// kEntryFile and kBackup, or fuzzed paths.
SampleInputs FuzzedInputs(fuzz::InputReader& input, std::string_view hosts) {
  const std::vector<std::u16string> words = WordsOf(hosts);
  const auto value = [&input, &words]() -> std::u16string {
    const uint8_t choice = input.Byte();
    if ((choice & 0x80) != 0 && !words.empty()) {
      // At times in another letter case, which the edits' search for the word's bytes must find.
      std::u16string word = words[(choice & 0x7F) % words.size()];
      const uint8_t flips = input.Byte();
      for (size_t i = 0; i < word.size(); ++i) {
        const bool letter =
            (word[i] >= u'a' && word[i] <= u'z') || (word[i] >= u'A' && word[i] <= u'Z');
        if (letter && (flips >> (i % 8) & 1) != 0) word[i] ^= 0x20;
      }
      return word;
    }
    return fuzz::CodeUnits(input.Piece());
  };
  SampleInputs inputs;
  inputs.host = value();
  inputs.address = value();
  inputs.new_address = value();
  inputs.disabled_host = value();
  inputs.mask = value();
  const uint8_t paths = input.Byte();
  inputs.entry_file = (paths & 1) != 0 ? value() : kEntryFile;
  inputs.backup = (paths & 2) != 0 ? value() : kBackup;
  return inputs;
}

// `text` with a to z raised.
std::u16string UpperAscii(std::u16string text) {
  for (char16_t& unit : text) {
    if (unit >= u'a' && unit <= u'z') unit -= 0x20;
  }
  return text;
}

using Files = std::map<std::u16string, std::string>;

// The model of the command word of `arguments`, or nullptr for a command that writes no file
// (a question, /attr, /fdns). Aborts for a command that writes one which the model does not know.
const ModelCommand* ModelOf(const CommandSample& sample, const Arguments& arguments, bool preview) {
  const ModelCommand* model = FindModelCommand(ArgumentAt(arguments, 1));
  const bool writes_file =
      sample.writes == SampleWrites::kHostsFile || sample.writes == SampleWrites::kBackup;
  if (model == nullptr && (writes_file || preview)) {
    std::fprintf(stderr,
                 "CommandFuzzer: the sample %s writes a file with %s, which has no function in "
                 "tests/model/ModelCommands.cpp\n",
                 sample.name.c_str(), ToUtf8(ArgumentAt(arguments, 1)).c_str());
    std::abort();
  }
  return model;
}

// The files, by full path, that `model` writes for a run of `arguments` that succeeds, with their
// bytes; `fake` holds the files as they are before the run. Raises EEncodingError where the model
// cannot read a file that the command reads, ModelRefusal where it refuses.
Files ModelWrites(FakePlatform& fake, const ModelCommand* model, const Arguments& arguments) {
  if (model == nullptr) return {};
  const std::function<std::string(const std::u16string&)> file_bytes =
      [&fake](const std::u16string& path) {
        const FakePlatform::File* file = fake.FindFile(path);
        return file == nullptr ? std::string() : file->bytes;
      };
  std::optional<std::string> written = model->run({file_bytes(kHosts), arguments, file_bytes});
  if (!written) throw ModelRefusal();
  const std::u16string path = model->target == ModelTarget::kHostsFile
                                  ? kHosts
                                  : fake.GetFullPath(ArgumentAt(arguments, 2));
  return {{path, std::move(*written)}};
}

// Whether the row that `arguments` run asks a question, which may answer no (kExitNo).
bool AsksAQuestion(const Arguments& arguments) {
  const CommandRow* row = FindCommand(arguments);
  return row != nullptr && std::holds_alternative<Question>(row->operation);
}

}  // namespace
}  // namespace quarnel::test

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quarnel;
  using namespace quarnel::test;
  fuzz::InputReader input(data, size);
  const CommandSample& sample = CommandSamples()[input.Byte() % CommandSamples().size()];
  // Bit 0 previews an edit; bit 1 writes the sample's own words (not its inputs) in upper case.
  const uint8_t form = input.Byte();
  const uint32_t attributes =
      kAttributeArchive |
      (input.Byte() & (kAttributeReadOnly | kAttributeHidden | kAttributeSystem));
  const std::string hosts(input.Piece());
  const std::string entries(input.Piece());
  const SampleInputs inputs = FuzzedInputs(input, hosts);

  std::vector<std::u16string> words = BindSample(sample, inputs);
  if ((form & 2) != 0) {
    for (size_t i = 0; i < words.size(); ++i) {
      if (!sample.arguments[i].starts_with(u'{')) words[i] = UpperAscii(words[i]);
    }
  }
  if ((form & 1) != 0 && sample.IsEdit()) {
    words.insert(words.begin(), (form & 2) != 0 ? u"/N" : u"/n");
  }

  FakePlatform fake;
  ScopedPlatform scoped(fake);
  fake.environment[u"WINDIR"] = u"C:\\Windows";
  fake.AddFile(kHosts, hosts, attributes);
  fake.AddFile(kEntryFile, entries);
  fake.AddFile(kBackup, entries);
  fake.command_line = SampleCommandLine(words);

  // The model takes the arguments as the run splits them; a preview is held against the model of
  // the command after /n.
  Arguments arguments = SplitCommandLine(fake.command_line);
  const bool question = AsksAQuestion(arguments);
  const bool preview = LowerAscii(ArgumentAt(arguments, 1)) == u"/n";
  if (preview) arguments.erase(arguments.begin() + 1);
  const ModelCommand* model = ModelOf(sample, arguments, preview);
  std::optional<Files> expected;
  bool refused = false;
  try {
    expected = ModelWrites(fake, model, arguments);
  } catch (const EEncodingError&) {
  } catch (const ModelRefusal&) {
    refused = true;
  }
  const std::map<std::u16string, FakePlatform::File> before = fake.files;

  const int exit_code = Run();
  if (exit_code != kExitSuccess && exit_code != kExitError &&
      exit_code != kExitInvalidCommandLine && !((question || preview) && exit_code == kExitNo)) {
    std::abort();
  }
  // A command line that matches no command reaches no edit; any other fails where the model
  // refuses, and reports a refusal only there.
  if (exit_code != kExitInvalidCommandLine && model != nullptr &&
      (model->ReportsRefusal(OutputAsLines(fake.output)) && !refused)) {
    std::abort();
  }
  if (exit_code != kExitInvalidCommandLine && refused && exit_code == kExitSuccess) std::abort();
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
    const std::string& model_hosts = expected->at(kHosts);
    if ((exit_code == kExitNo) != (model_hosts != hosts)) std::abort();
    std::vector<std::string> old_lines;
    try {
      old_lines = LinesOf(hosts);
    } catch (const EEncodingError&) {
      // /res shows a HOSTS file that is not well-formed UTF-8 as best it can; the model cannot.
      return 0;
    }
    // Compared in the written form, not read back: a written file may start with the bytes of a
    // byte-order mark, which a reader takes for one.
    const AppliedDiff applied = ApplyUnifiedDiff(old_lines, OutputAsLines(fake.output));
    const std::string written = model_hosts == hosts ? WrittenForm(old_lines) : model_hosts;
    if (!applied.error.empty() || WrittenForm(applied.lines) != written) std::abort();
    return 0;
  }
  const FakePlatform::File* after = fake.FindFile(kHosts);
  if (after == nullptr) std::abort();
  if (exit_code != kExitSuccess && after->bytes != hosts) std::abort();
  const bool archive_alone =
      model != nullptr && model->attributes == ModelAttributes::kArchiveAlone;
  if (sample.writes != SampleWrites::kAttributes && !archive_alone &&
      after->attributes != attributes) {
    std::abort();
  }
  if (exit_code != kExitSuccess) return 0;
  if (archive_alone && after->attributes != kAttributeArchive) std::abort();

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
