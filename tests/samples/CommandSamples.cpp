// CommandSamples.cpp: command-samples.txt read once, and the fixture that every sample writes on.
#include "samples/CommandSamples.h"

#include <nlohmann/json.hpp>

#include <cassert>
#include <stdexcept>
#include <string_view>

#include "text/Utf.h"

namespace quarnel::test {

// The text of command-samples.txt, compiled in by CMake so that the Windows tests under Wine and
// the fuzzers have it too.
extern const std::string_view kCommandSamplesText;

namespace {

// CR is a blank here, so a line ending in CR LF leaves no CR on its last word.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// There is no quoting: a word cannot be empty or hold a blank.
std::vector<std::string> WordsOf(std::string_view line) {
  std::vector<std::string> words;
  size_t pos = 0;
  while (pos < line.size()) {
    while (pos < line.size() && IsBlank(line[pos])) ++pos;
    const size_t start = pos;
    while (pos < line.size() && !IsBlank(line[pos])) ++pos;
    // Blanks at the end of the line leave pos equal to start, and no empty word is added.
    if (pos > start) words.emplace_back(line.substr(start, pos - start));
  }
  return words;
}

// An unknown word raises, so a misspelt kind stops the parsing instead of passing for another
// kind.
SampleWrites WritesNamed(const std::string& word) {
  if (word == "hosts") return SampleWrites::kHostsFile;
  if (word == "backup") return SampleWrites::kBackup;
  if (word == "attributes") return SampleWrites::kAttributes;
  if (word == "nothing") return SampleWrites::kNothing;
  throw std::invalid_argument("command-samples.txt: no such kind of write: " + word);
}

SampleProtection ProtectionNamed(const std::string& word) {
  if (word == "keeps") return SampleProtection::kKeeps;
  if (word == "refuses") return SampleProtection::kRefuses;
  if (word == "sets") return SampleProtection::kSets;
  throw std::invalid_argument("command-samples.txt: no such way with protection: " + word);
}

// A sample line is its name, what it writes, its way with protection, then the arguments, split at
// blanks. The first bad line raises, and no samples are returned.
std::vector<CommandSample> ParseSamples(std::string_view text) {
  std::vector<CommandSample> samples;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    const std::vector<std::string> words = WordsOf(line);
    // Only a first word that starts with '#' makes a comment; a '#' later in the line belongs to
    // an argument.
    if (words.empty() || words[0].starts_with('#')) continue;
    // Three fields and at least the command word make four.
    if (words.size() < 4) {
      throw std::invalid_argument("command-samples.txt: a sample without arguments: " +
                                  std::string(line));
    }
    CommandSample sample{.name = words[0],
                         .writes = WritesNamed(words[1]),
                         .protection = ProtectionNamed(words[2]),
                         .arguments = {}};
    for (size_t i = 3; i < words.size(); ++i) sample.arguments.push_back(FromUtf8Lenient(words[i]));
    samples.push_back(std::move(sample));
  }
  return samples;
}

// The pointer leads into `inputs` and is valid only as long as that object. Names match whole,
// braces included; null means there is no such input.
const std::u16string* ValueOf(std::u16string_view input, const SampleInputs& inputs) {
  if (input == u"{host}") return &inputs.host;
  if (input == u"{address}") return &inputs.address;
  if (input == u"{new_address}") return &inputs.new_address;
  if (input == u"{disabled_host}") return &inputs.disabled_host;
  if (input == u"{entry_file}") return &inputs.entry_file;
  if (input == u"{backup}") return &inputs.backup;
  if (input == u"{mask}") return &inputs.mask;
  if (input == u"{tag}") return &inputs.tag;
  return nullptr;
}

}  // namespace

// The text is parsed on the first call, and later calls share the same list. If parsing raises,
// the list stays unset and the next call parses again.
const std::vector<CommandSample>& CommandSamples() {
  static const std::vector<CommandSample> samples = ParseSamples(kCommandSamplesText);
  return samples;
}

std::vector<std::u16string> BindSample(const CommandSample& sample, const SampleInputs& inputs) {
  std::vector<std::u16string> arguments;
  for (const std::u16string& argument : sample.arguments) {
    // Only the first character decides: an argument such as "a{host}" passes unchanged, while one
    // that starts with a brace must name an input exactly.
    if (!argument.starts_with(u'{')) {
      arguments.push_back(argument);
      continue;
    }
    const std::u16string* value = ValueOf(argument, inputs);
    if (value == nullptr) {
      throw std::invalid_argument("command-samples.txt: no such input: " + ToUtf8(argument));
    }
    arguments.push_back(*value);
  }
  return arguments;
}

std::set<std::string> ChangedFiles(const FakeFiles& before, const FakeFiles& after) {
  std::set<std::string> changes;
  // The union of both sides, so that a file added and a file removed are both seen.
  std::set<std::u16string> paths;
  for (const auto& [path, file] : before) paths.insert(path);
  for (const auto& [path, file] : after) paths.insert(path);
  for (const std::u16string& path : paths) {
    const auto old = before.find(path);
    const auto now = after.find(path);
    // The two end() tests must come before the bytes are compared, since they guard the iterators.
    // A file whose bytes and attributes both differ is reported once, as "bytes".
    if (old == before.end() || now == after.end() || old->second.bytes != now->second.bytes) {
      changes.insert("bytes " + ToUtf8(path));
    } else if (old->second.attributes != now->second.attributes) {
      changes.insert("attributes " + ToUtf8(path));
    }
  }
  return changes;
}

// The strings must be spelt as ChangedFiles spells them, so that the two sets can be compared
// directly.
std::set<std::string> ChangesOf(const CommandSample& sample, const SampleInputs& inputs) {
  switch (sample.writes) {
    case SampleWrites::kNothing:
      return {};
    case SampleWrites::kHostsFile:
      return {"bytes " + ToUtf8(kFakeHostsPath)};
    case SampleWrites::kBackup:
      return {"bytes " + ToUtf8(inputs.backup)};
    case SampleWrites::kAttributes:
      return {"attributes " + ToUtf8(kFakeHostsPath)};
  }
  return {};
}

// For the arguments add, "a b" and an empty one, the line is: quarnel.exe add "a b" "". Without
// its quotes the empty argument would vanish and "a b" would become two.
std::u16string SampleCommandLine(const std::vector<std::u16string>& arguments) {
  std::u16string line = u"quarnel.exe";
  for (const std::u16string& argument : arguments) {
    // The splitting takes every code unit from 1 to 32 for a blank.
    bool quoted = argument.empty();
    for (char16_t unit : argument) quoted = quoted || (unit >= 1 && unit <= 32);
    line += quoted ? u" \"" + argument + u"\"" : u" " + argument;
  }
  return line;
}

const std::string SampleFixture::kHosts =
    "# sample HOSTS file\r\n"
    "127.0.0.1 localhost\r\n"
    "::1 localhost\r\n"
    "10.0.0.1 app.example\r\n"
    "# 10.0.0.2 old.example\r\n"
    "0.0.0.0 ads.example # blocked\r\n"
    "# >>> quarnel corp 1079e4885e48 >>>\r\n"
    "10.0.0.5 corp.example\r\n"
    "# <<< quarnel corp <<<\r\n";
// Gives app.example an address other than the one in kHosts, and adds a host that kHosts does not
// have.
const std::string SampleFixture::kEntryFile = "10.0.0.9 app.example\r\n0.0.0.0 fresh.example\r\n";
// Differs from kHosts, so copying either file over the other changes bytes.
const std::string SampleFixture::kBackup = "# backup\r\n127.0.0.1 localhost\r\n";
// new_address occurs nowhere in kHosts, so setting it is a real change. The backup is a full path
// because ChangesOf puts it into its result as it stands.
const SampleInputs SampleFixture::kInputs = {
    .host = u"app.example",
    .address = u"10.0.0.1",
    .new_address = u"10.9.9.9",
    .disabled_host = u"old.example",
    .entry_file = kFakeEntryFilePath,
    .backup = u"C:\\work\\hosts.bak",
    .mask = u"*.example",
    .tag = u"corp",
};

void SampleFixture::SetUp(FakeWindows& windows, uint32_t hosts_attributes) {
  windows.SetHosts(kHosts, hosts_attributes);
  windows.SetEntryFile(kEntryFile);
  // Stored under the same path that the {backup} input gives, so a bound sample finds this file.
  windows.fake.AddFile(kInputs.backup, kBackup);
}

std::string OutputAsLines(const std::string& output) {
  if (!output.starts_with('{')) return output;
  const nlohmann::json document = nlohmann::json::parse(output, nullptr, false);
  if (!document.is_object()) return output;
  if (document.contains("diff")) return document["diff"].get<std::string>();
  if (!document.contains("error")) return output;
  const nlohmann::json& error = document["error"];
  return error["kind"].get<std::string>() + ": " + error["words"].get<std::string>() + "\r\n";
}

}  // namespace quarnel::test
