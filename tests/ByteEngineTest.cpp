// The byte engine (one UTF-8 buffer, hand-written rules for plain lines, a name index) against the
// row-by-row model on UTF-16 lines: every sample that edits the HOSTS file, run through the
// program on hand-written texts and on generated files of every shape.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <random>
#include <vector>

#include "FakeWindows.h"
#include "cli/CommandLine.h"
#include "cli/Run.h"
#include "hosts/AddressReplacement.h"
#include "hosts/DefaultHosts.h"
#include "hosts/EntryFileEdits.h"
#include "hosts/EntryToggles.h"
#include "hosts/SingleEntryEdits.h"
#include "model/ModelCommands.h"
#include "samples/CommandSamples.h"
#include "text/Utf.h"

namespace quarnel::test {
namespace {

// The fake file system holds EngineFiles::backup under this path and {backup} is bound to it, so a
// restore reads the bytes that the test chose.
const std::u16string kBackupPath = u"C:\\work\\backup.txt";

// `text` as UTF-16 with its byte-order mark.
std::string Utf16(std::u16string_view text, bool little) {
  // The mark goes out as FF FE for little endian and FE FF for big endian, the same byte order
  // that the units below follow.
  std::string bytes = little ? "\xFF\xFE" : "\xFE\xFF";
  for (char16_t unit : text) {
    // Units are split one by one with no look at surrogate pairs, so an unpaired one reaches the
    // file as it stands: 0xD800 becomes 00 D8 in little endian.
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    // The braces make a string from a list of two chars, which keeps zero bytes: u'a' gives 61 00.
    // A string made from a char pointer would end at the zero.
    bytes += little ? std::string{low, high} : std::string{high, low};
  }
  return bytes;
}

// The files that an editing sample reads: the HOSTS file, and those that {entry_file} and
// {backup} name.
struct EngineFiles {
  std::string hosts;
  std::string entry_file;
  std::string backup;
};

// Collects pointers, not copies, so they hold only as long as the samples that CommandSamples()
// hands out.
std::vector<const CommandSample*> EditingSamples() {
  std::vector<const CommandSample*> edits;
  for (const CommandSample& sample : CommandSamples()) {
    if (sample.IsEdit()) edits.push_back(&sample);
  }
  return edits;
}

// The model of `sample`'s command word, or nullptr where the model has none for the HOSTS file.
const ModelCommand* ModelOf(const CommandSample& sample) {
  // The first argument of a sample is its command word, so a sample needs at least one argument to
  // be looked up.
  const ModelCommand* model = FindModelCommand(sample.arguments.front());
  return model != nullptr && model->target == ModelTarget::kHostsFile ? model : nullptr;
}

// Runs `sample` with `inputs` on `files` through the program and expects the HOSTS file that the
// model gives: where the model refuses or cannot read a file, the run fails (one of its refusals for a
// refusal) and leaves the HOSTS file as it was. Returns whether the program changed the file.
bool ExpectTheModelsFile(const CommandSample& sample, const EngineFiles& files,
                         SampleInputs inputs) {
  // TheModelHasAFunctionForEveryEditingSample names a sample without one.
  const ModelCommand* model = ModelOf(sample);
  if (model == nullptr) return false;
  inputs.entry_file = kFakeEntryFilePath;
  inputs.backup = kBackupPath;
  FakeWindows windows;
  windows.SetHosts(files.hosts);
  windows.SetEntryFile(files.entry_file);
  windows.fake.AddFile(kBackupPath, files.backup);
  windows.fake.command_line = SampleCommandLine(BindSample(sample, inputs));
  SCOPED_TRACE(ToUtf8(windows.fake.command_line));

  const Arguments arguments = SplitCommandLine(windows.fake.command_line);
  const std::function<std::string(const std::u16string&)> file_bytes =
      [&windows](const std::u16string& path) {
        const FakePlatform::File* file = windows.fake.FindFile(windows.fake.GetFullPath(path));
        return file == nullptr ? std::string() : file->bytes;
      };
  std::optional<std::string> expected;
  bool readable = true;
  try {
    expected = model->run({files.hosts, arguments, file_bytes});
  } catch (const EEncodingError&) {
    readable = false;
  }

  const int exit_code = Run();
  const std::string& output = windows.fake.output;
  EXPECT_NE(kExitInvalidCommandLine, exit_code)
      << "the program takes no such command line; bind the inputs to values that it takes";
  if (readable && expected) {
    EXPECT_EQ(kExitSuccess, exit_code) << output;
    EXPECT_EQ(*expected, windows.Hosts());
  } else {
    EXPECT_EQ(kExitError, exit_code) << output;
    EXPECT_EQ(readable, model->ReportsRefusal(test::OutputAsLines(output))) << output;
    EXPECT_EQ(files.hosts, windows.Hosts());
  }
  return windows.Hosts() != files.hosts;
}

TEST(ByteEngine, TheModelHasAFunctionForEveryEditingSample) {
  // With no samples the loop below, and those of the other tests, would pass without checking
  // anything.
  ASSERT_FALSE(EditingSamples().empty());
  for (const CommandSample* sample : EditingSamples()) {
    EXPECT_NE(nullptr, ModelOf(*sample))
        << "the sample " << sample->name << " edits the HOSTS file with "
        << ToUtf8(sample->arguments.front())
        << ", which has no function in tests/model/ModelCommands.cpp: give it one, so that the "
           "byte engine is held against the model on it";
  }
}

// The default entry file mixes a name that differs from app.example only in letter case, a fresh
// name, a bare name without an address, and a commented entry.
const std::string kEntryFile =
    "10.0.0.9 App.Example\r\n0.0.0.0 fresh.example\r\nads.example\r\n# 10.0.0.8 old.example\r\n";
const std::string kBackup = "# backup\r\n127.0.0.1 localhost\r\n";

// Runs every editing sample on every text, each time from the untouched text, and counts per
// sample how many texts it changed.
TEST(ByteEngine, GivesTheModelsFileOnTextsThatStressIt) {
  struct Case {
    const char* why;
    std::string hosts;
    std::u16string host, address, disabled_host;
    // A case that names no entry file or backup of its own gets these defaults.
    std::string entry_file = kEntryFile;
    std::string backup = kBackup;
  };
  // One disabled line with 301 names: old.example, then alias0.example to alias299.example. The
  // case of long lines looks for alias7.example, a name in the midst of it.
  const std::string long_names = [] {
    std::string line = "# 10.0.0.2 old.example";
    for (int i = 0; i < 300; ++i) line += " alias" + std::to_string(i) + ".example";
    return line;
  }();
  const Case cases[] = {
      {.why = "a block of the tag, LF breaks, edited by hand",
       .hosts = "10.0.0.1 app.example\n# >>> quarnel Corp 1079e4885e48 >>>\n10.0.0.5 corp.example\n"
                "10.0.0.6 hand.example\n# <<< quarnel Corp <<<\n# 10.0.0.2 old.example\n",
       .host = u"app.example",
       .address = u"10.0.0.1",
       .disabled_host = u"old.example"},
      {.why = "CR LF, the written form",
       .hosts = "# sample\r\n127.0.0.1 localhost\r\n10.0.0.1 app.example www.example\r\n"
                "# 10.0.0.2 old.example\r\n0.0.0.0 ads.example # blocked\r\n",
       .host = u"app.example",
       .address = u"10.0.0.1",
       .disabled_host = u"old.example"},
      {.why = "LF, no final break",
       .hosts = "127.0.0.1 localhost\n10.0.0.1 app.example\n#10.0.0.2 old.example\n"
                "0.0.0.0 ads.example",
       .host = u"app.example",
       .address = u"10.0.0.1",
       .disabled_host = u"old.example",
       .entry_file = "10.0.0.9 app.example\n0.0.0.0 fresh.example",
       .backup = "127.0.0.1 localhost\n::1 localhost"},
      {.why = "lone CR",
       .hosts = "127.0.0.1 localhost\r10.0.0.1 app.example\r# 10.0.0.2 old.example\r\r",
       .host = u"app.example",
       .address = u"10.0.0.1",
       .disabled_host = u"old.example",
       .entry_file = "10.0.0.9 app.example\r0.0.0.0 fresh.example\r",
       .backup = "127.0.0.1 localhost\r"},
      {.why = "breaks of every kind and empty lines",
       .hosts = "\r\n\n10.0.0.1 app.example\r\n\r# 10.0.0.2 old.example\n\r\n0.0.0.0 ads.example\r",
       .host = u"app.example",
       .address = u"10.0.0.1",
       .disabled_host = u"old.example"},
      {.why = "UTF-8 with a byte-order mark",
       .hosts = "\xEF\xBB\xBF"
                "10.0.0.1 app.example\r\n# 10.0.0.2 old.example\r\n",
       .host = u"app.example",
       .address = u"10.0.0.1",
       .disabled_host = u"old.example",
       .entry_file = "\xEF\xBB\xBF"
                     "10.0.0.9 app.example\r\n",
       .backup = "\xEF\xBB\xBF"
                 "127.0.0.1 localhost\r\n"},
      {.why = "UTF-16 LE",
       .hosts = Utf16(u"10.0.0.1 app.example\r\n# 10.0.0.2 \u00E4rger.example\r\n"
                      u"0.0.0.0 ads.example\n",
                      true),
       .host = u"app.example",
       .address = u"10.0.0.1",
       .disabled_host = u"\u00E4rger.example",
       .entry_file = Utf16(u"10.0.0.9 app.example\r\n0.0.0.0 \u00E4rger.example\r\n", true),
       .backup = Utf16(u"127.0.0.1 localhost\r\n", true)},
      {.why = "UTF-16 BE with an unpaired surrogate",
       .hosts =
           Utf16(u"10.0.0.1 app.example\r\n1.1.1.1 x\xD800y\r\n# 10.0.0.2 old.example\r\n", false),
       .host = u"app.example",
       .address = u"10.0.0.1",
       .disabled_host = u"old.example",
       .entry_file = Utf16(u"10.0.0.9 app.example\r\n2.2.2.2 x\xDC00y\r\n", false),
       .backup = Utf16(u"1.1.1.1 x\xD800y\r\n", false)},
      {.why = "duplicates in other letter case",
       .hosts = "10.0.0.1 App.Example\r\n10.0.0.3 APP.EXAMPLE alias\r\n"
                "  10.0.0.1\tapp.example # again\r\n#10.0.0.4 OLD.example\r\n"
                "# 10.0.0.5 old.EXAMPLE\r\n10.0.0.1 other.example\r\n0.0.0.0 ADS.example\r\n",
       .host = u"app.example",
       .address = u"10.0.0.1",
       .disabled_host = u"old.example"},
      {.why = "non-ASCII letters are not folded",
       .hosts = "10.0.0.1 \xC3\x84rger.example\r\n10.0.0.1 \xC3\xA4rger.example\r\n"
                "# 10.0.0.2 \xC3\x84RGER.example\r\n# 10.0.0.2 \xC3\xA4RGER.example\r\n",
       .host = u"\u00E4rger.example",
       .address = u"10.0.0.1",
       .disabled_host = u"\u00C4RGER.example",
       .entry_file = "10.0.0.9 \xC3\xA4rger.EXAMPLE\r\n"},
      {.why = "long lines",
       .hosts = std::string(5000, ' ') + "10.0.0.1 app.example\r\n10.0.0.1 " +
                std::string(9000, 'a') + " b\r\n" + long_names + "\r\n#" + std::string(70000, 'x') +
                "\r\n" + "10.0.0.1" + std::string(3000, '\t') + "app.example\r\n",
       .host = u"app.example",
       .address = u"10.0.0.1",
       .disabled_host = u"alias7.example",
       .entry_file = "10.0.0.9 " + std::string(9000, 'a') + "\r\n"},
      {.why = "disabled lines of every shape",
       .hosts = "#10.0.0.2 old.example\r\n#\t10.0.0.3 old.example\r\n#   10.0.0.4 old.example\r\n"
                "## 10.0.0.5 old.example\r\n  # 10.0.0.6 old.example\r\n"
                "# 10.0.0.7 old.example # was the old server\r\n# 10.0.0.8 old.example.net\r\n"
                "# 10.0.0.9 other old.example\r\n#  \t 999.1.1.1 OLD.example\r\n"
                "10.0.0.1 app.example\r\n",
       .host = u"app.example",
       .address = u"10.0.0.1",
       .disabled_host = u"old.example"},
      {.why = "a name both active and disabled, which /e refuses",
       .hosts = "10.0.0.1 app.example\r\n# 10.0.0.2 app.example\r\n",
       .host = u"app.example",
       .address = u"10.0.0.1",
       .disabled_host = u"app.example"},
      {.why = "a name active by an alias, which /e refuses",
       .hosts = "1.1.1.1 web app # the 9 names\r\n# 2.2.2.2 app\r\n",
       .host = u"web",
       .address = u"1.1.1.1",
       .disabled_host = u"app"},
      {.why = "a line that the resolver ignores does not block /e",
       .hosts = "999.1.1.1 app\r\n# 2.2.2.2 app\r\n1.1.1.1 a b c d e f g h i app\r\n"
                "10.0.0.1 web\r\n",
       .host = u"web",
       .address = u"10.0.0.1",
       .disabled_host = u"app"},
      {.why = "the default text",
       .hosts = std::string(DefaultHostsText()),
       .host = u"localhost",
       .address = u"127.0.0.1",
       .disabled_host = u"localhost"},
      {.why = "an empty file",
       .hosts = "",
       .host = u"app.example",
       .address = u"10.0.0.1",
       .disabled_host = u"old.example"},
      {.why = "a byte-order mark alone",
       .hosts = "\xEF\xBB\xBF",
       .host = u"app.example",
       .address = u"10.0.0.1",
       .disabled_host = u"old.example"},
      {.why = "ill-formed UTF-8, which no edit but a restore takes",
       .hosts = "10.0.0.1 app.example\r\n\xC3\x28 bad\r\n# 10.0.0.2 old.example\r\n",
       .host = u"app.example",
       .address = u"10.0.0.1",
       .disabled_host = u"old.example"},
  };
  std::map<std::string, int> changed;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // The new address differs from the address of every case, so replacing the one by the other is
    // a real change wherever the address occurs.
    const SampleInputs inputs = {.host = c.host,
                                 .address = c.address,
                                 .new_address = u"10.9.9.9",
                                 .disabled_host = c.disabled_host,
                                 .entry_file = u"",
                                 .backup = u"",
                                 .mask = u"*",
                                 .tag = u"corp"};
    for (const CommandSample* sample : EditingSamples()) {
      SCOPED_TRACE(sample->name);
      if (ExpectTheModelsFile(*sample, {c.hosts, c.entry_file, c.backup}, inputs)) {
        ++changed[sample->name];
      }
    }
  }
  // A sample that changes none of the texts holds the engine to nothing.
  for (const CommandSample* sample : EditingSamples()) {
    // Such a sample is never run and so has no changes to count; the test above already reports
    // it.
    if (ModelOf(*sample) == nullptr) continue;
    // Indexing the map creates a zero for a sample that was never counted, so that sample fails
    // here too.
    EXPECT_LT(0, changed[sample->name]) << sample->name << " changed none of the texts";
  }
}

// Draws names, addresses, lines and whole files from one random engine. Each draw moves the engine
// on, so adding, dropping or reordering one changes everything drawn after it for the same seed.
class ShapeGenerator {
 public:
  explicit ShapeGenerator(uint32_t seed) : random_(seed) {}

  // Draws one item, each with the same chance. `items` must not be empty, or the upper bound wraps
  // around. The item is returned by value, so a temporary array may be passed: only the pointer to
  // a literal is copied out.
  template <typename Items>
  auto Pick(const Items& items) {
    return items[std::uniform_int_distribution<size_t>(0, std::size(items) - 1)(random_)];
  }
  // True in one of n draws on average; n must be at least 1. OneIn(3) draws 0, 1 or 2 and is true
  // for 0.
  bool OneIn(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_) == 0; }

  // An address that the command line takes: it checks no range and no count of groups.
  std::u16string ArgumentAddress() {
    // FE80::1 and fe80::1 are one address in two spellings, so files and arguments can meet that
    // differ only in letter case.
    static const char16_t* const kAddresses[] = {
        u"0.0.0.0", u"1.1.1.1", u"127.0.0.1",           u"999.1.1.1", u"::1",
        u"FE80::1", u"fe80::1", u"1:2:3:4:5:6:7:8:9:a", u"a_b:1"};
    return Pick(kAddresses);
  }
  // An address of a line: one that the command line takes, or one of an odd shape.
  std::u16string Address() {
    // The last two put the comment sign right against the address, where no blank parts them.
    static const char16_t* const kOddAddresses[] = {
        u"abcd:efgh1234:_x", u"1.2.3",    u"abcde:1", u"1:abcdefghi:1",
        u"::ffff:1.2.3.4",   u"#1.1.1.1", u"1.1.1.1#"};
    return OneIn(2) ? ArgumentAddress() : Pick(kOddAddresses);
  }
  std::u16string Name() {
    // Holds pairs that differ only in the case of ASCII or of non-ASCII letters, and characters
    // that a parser could take for a blank, a break or a comment: U+2028, U+0085, U+00A0, control
    // characters, '#' and a space. The list is short, so a name drawn for a command often stands
    // in the file too.
    static const char16_t* const kNames[] = {
        u"a",        u"A",        u"ads.example", u"ADS.Example", u"\u00E4rger", u"\u00C4rger",
        u"b\u2028c", u"x\u0085y", u"n\u0001",     u"\U0001F600",  u"\u00A0a",    u"a\u00A0",
        u"t#c",      u"\u0001",   u"a_b",         u"a b"};
    return Pick(kNames);
  }
  // A name of a command line: one of a line, or one with an unpaired surrogate.
  std::u16string ArgumentName() {
    // A high surrogate at the end, a low one inside, and a high one alone.
    static const char16_t* const kUnpaired[] = {u"a\xD800", u"x\xDC00y", u"\xDBFF"};
    return OneIn(8) ? Pick(kUnpaired) : Name();
  }
  std::u16string Blank() {
    static const char16_t* const kBlanks[] = {u" ",   u"\t", u" \t ",   u"\v",      u" \f",
                                              u"\f ", u"  ", u"\u00A0", u"\u0001 ", u" \u001F"};
    // A plain space comes in 7 of 10 draws: 2/3 directly, and 1/3 times 1/10 from the table.
    return OneIn(3) ? Pick(kBlanks) : u" ";
  }

  // A line of some shape; `lone` allows an unpaired surrogate.
  std::u16string Line(bool lone) {
    std::u16string line;
    // Values 0 to 3 give the special shapes; 4 to 8, five of nine, go on to a line that starts
    // with an address.
    switch (std::uniform_int_distribution<int>(0, 8)(random_)) {
      case 0:
        return u"";
      case 1:
        return u"# " + Address() + u" " + Name();
      case 2:
        // A disabled line with two names, whose comment sign is followed by nothing, a tab or two
        // spaces.
        return Pick(std::array<const char16_t*, 3>{u"#", u"#\t", u"#  "}) + Address() + Blank() +
               Name() + Blank() + Name();
      case 3:
        // A name with no address before it.
        return Name();
      default:
        break;
    }
    if (OneIn(3)) line += Pick(std::array<const char16_t*, 4>{u" ", u"\t", u"  \t", u"\v"});
    line += Address() + Blank() + Name();
    // Adds none, one or two names, so the line has up to three draws of Name().
    for (int more = std::uniform_int_distribution<int>(0, 2)(random_); more > 0; --more) {
      line += Blank() + Name();
    }
    if (OneIn(3)) line += Blank() + u"# comment \u00E9";
    // Puts a control character right at the end of the line, after the comment if there is one.
    if (OneIn(6)) line += u"\u0001";
    // The surrogate goes in at the middle index, so depending on the lengths it lands in the
    // address, a blank, a name or the comment. Without `lone` nothing is drawn here.
    if (lone && OneIn(5)) line.insert(line.size() / 2, 1, OneIn(2) ? u'\xD800' : u'\xDC00');
    return line;
  }

  // A whole file in one of the encodings with mixed line breaks.
  std::string File(int lines) {
    // 0 is UTF-8, 1 is UTF-8 with a byte-order mark, 2 is UTF-16 little endian and 3 is big
    // endian.
    const int encoding = std::uniform_int_distribution<int>(0, 3)(random_);
    const bool utf16 = encoding >= 2;
    std::u16string text;
    for (int i = 0; i < lines; ++i) {
      // Only UTF-16 can carry an unpaired surrogate into the file; well-formed UTF-8 has no bytes
      // for one.
      text += Line(utf16);
      // Every line but the last gets a break, and the last one goes without in a third of the
      // files.
      if (i + 1 < lines || !OneIn(3)) {
        // CR LF is listed twice, so it makes up half of the breaks, and LF and CR a quarter each.
        text += Pick(std::array<const char16_t*, 4>{u"\r\n", u"\n", u"\r", u"\r\n"});
      }
    }
    switch (encoding) {
      case 0:
        return ToUtf8(text);
      case 1:
        return "\xEF\xBB\xBF" + ToUtf8(text);
      default:
        return Utf16(text, encoding == 2);
    }
  }

 private:
  std::mt19937 random_;
};

TEST(ByteEngine, GivesTheModelsFileOnGeneratedFilesOfEveryShape) {
  // The fixed seed lets a failing round come up again at the same number when the same build is
  // rerun.
  ShapeGenerator generate(20261216);
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // The braces evaluate from left to right, so the three files are drawn in this order.
    const EngineFiles files = {generate.File(14), generate.File(8), generate.File(6)};
    const SampleInputs inputs = {.host = generate.ArgumentName(),
                                 .address = generate.ArgumentAddress(),
                                 .new_address = generate.ArgumentAddress(),
                                 .disabled_host = generate.ArgumentName(),
                                 .entry_file = u"",
                                 .backup = u"",
                                 .mask = u"*",
                                 .tag = u"corp"};
    SCOPED_TRACE("HOSTS: " + ::testing::PrintToString(files.hosts));
    SCOPED_TRACE("entry file: " + ::testing::PrintToString(files.entry_file));
    SCOPED_TRACE("backup: " + ::testing::PrintToString(files.backup));
    for (const CommandSample* sample : EditingSamples()) {
      SCOPED_TRACE(sample->name);
      // The result is dropped because a random file need not hold anything that the sample would
      // change.
      ExpectTheModelsFile(*sample, files, inputs);
      // Stops at the first sample that differs, so the output shows one round with its three files
      // and not hundreds of failures that follow from it.
      if (::testing::Test::HasFailure()) return;
    }
  }
}

// Calls the edits directly, without a command line. Each argument would turn into the name in the
// file if it were converted to UTF-8 before being compared, so a match here would mean that the
// comparison comes too late.
TEST(ByteEngine, ArgumentsWithAnUnpairedSurrogateMatchNoLine) {
  // The file's U+FFFD is what such an argument would be written as.
  const std::string hosts = "1.1.1.1 a\xEF\xBF\xBD\r\n";
  FakeWindows windows;
  windows.SetHosts(hosts);
  AddEntry(u"0.0.0.0", u"a\xD800");
  // The new entry is appended although its written name is now the same as the one above it.
  EXPECT_EQ(hosts + "0.0.0.0 a\xEF\xBF\xBD\r\n", windows.Hosts());
  // Takes away the line that AddEntry appended. The removal must leave the file alone, so the
  // disabling after it starts from the same text.
  windows.SetHosts(hosts);
  RemoveEntry(u"a\xDC00");
  EXPECT_EQ(hosts, windows.Hosts());
  DisableEntry(u"a\xDC00");
  EXPECT_EQ(hosts, windows.Hosts());
  // Enabling looks for a disabled line, so the same entry is put behind a comment sign.
  const std::string disabled = "# " + hosts;
  windows.SetHosts(disabled);
  EnableEntry(u"a\xD800");
  EXPECT_EQ(disabled, windows.Hosts());
}

}  // namespace
}  // namespace quarnel::test
