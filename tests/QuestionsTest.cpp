// /q, /l and /check through a whole run, on what only the fake shows: the code pages their lines
// follow, that they take no lock and change no attribute, and the shortcut of /q and /l held
// against a plain walk on generated files. Their lines, JSON and exit codes are the end-to-end
// cases' (tests/end-to-end/Questions.cases).
#include <gtest/gtest.h>

#include <array>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>

#include "FakeWindows.h"
#include "cli/Run.h"
#include "model/QuestionsModel.h"
#include "text/Utf.h"

namespace quarnel {
namespace {

using test::FakeWindows;
using Json = nlohmann::json;

// Lines 1 to 9: a comment, a name with an alias, IPv6, an address that the resolver refuses,
// the name again in other letter case, ten names, a blank line, an address alone, a last line
// without a line break.
constexpr char kHosts[] =
    "# test\r\n"
    "127.0.0.1 localhost loop # local\r\n"
    "::1 localhost\r\n"
    "999.1.1.1 app.example\r\n"
    "10.0.0.1 App.Example www.app.example\t#web\r\n"
    "10.0.0.2 a b c d e f g h i app.example\r\n"
    "\r\n"
    "10.0.0.3\r\n"
    "10.0.0.4 app.example";

class QuestionsTest : public ::testing::Test {
 protected:
  QuestionsTest() { windows_.SetHosts(kHosts); }

  int RunWith(const std::u16string& arguments) {
    windows_.fake.output.clear();
    windows_.fake.command_line = u"quarnel.exe " + arguments;
    return quarnel::Run();
  }
  // The output of a JSON answer, parsed; it must be one document on one line, ended by CR LF.
  Json JsonOutput() {
    const std::string& output = windows_.fake.output;
    EXPECT_TRUE(output.ends_with("\r\n"));
    EXPECT_EQ(output.find('\n'), output.size() - 1);
    return Json::parse(output);
  }

  FakeWindows windows_;
};

// Lines follow the code page; JSON is UTF-8 whatever it is, on a console and redirected alike.
TEST_F(QuestionsTest, JsonIsUtf8WhateverTheCodePageAndLinesFollowIt) {
  windows_.SetHosts(
      "\xEF\xBB\xBF"
      "10.0.0.1 caf\xC3\xA9.example # \xE4\xB8\xAD\r\n");
  windows_.fake.ansi_code_page = FakePlatform::kCodePageAscii;
  windows_.fake.console_code_page = FakePlatform::kCodePageAscii;
  for (const OutputKind kind : {OutputKind::kFileOrPipe, OutputKind::kConsole}) {
    SCOPED_TRACE(kind == OutputKind::kConsole ? "console" : "file or pipe");
    windows_.fake.output_kind = kind;
    EXPECT_EQ(kExitSuccess, RunWith(u"/q caf\u00E9.example"));
    EXPECT_EQ("10.0.0.1 caf?.example # ?\r\n", windows_.fake.output);
    EXPECT_EQ(kExitSuccess, RunWith(u"/l *.example"));
    EXPECT_EQ("10.0.0.1\tcaf?.example\r\n", windows_.fake.output);
    EXPECT_EQ(kExitSuccess, RunWith(u"/q caf\u00E9.example /json"));
    const Json output = JsonOutput();
    EXPECT_EQ("caf\xC3\xA9.example", output["host"]);
    EXPECT_EQ("caf\xC3\xA9.example", output["entries"][0]["names"][0]);
    EXPECT_EQ("\xE4\xB8\xAD", output["entries"][0]["comment"]);
    EXPECT_EQ(kExitNo, RunWith(u"/check /json"));
    EXPECT_EQ("non-ascii-name", JsonOutput()["findings"][0]["kind"]);
  }
}

// They take no lock, so a run that holds it never holds them up, and they change nothing.
TEST_F(QuestionsTest, TakeNoLockAndWriteNothing) {
  const uint32_t attributes = kAttributeReadOnly | kAttributeHidden | kAttributeArchive;
  windows_.SetHosts(kHosts, attributes);
  windows_.fake.edit_lock_error = kErrorSharingViolation;
  for (const char16_t* arguments : {u"/q app.example", u"/q app.example /json", u"/l", u"/l x*",
                                    u"/l /json", u"/l x* /json", u"/check", u"/check /json"}) {
    SCOPED_TRACE(ToUtf8(arguments));
    const int exit_code = RunWith(arguments);
    EXPECT_TRUE(exit_code == kExitSuccess || exit_code == kExitNo) << windows_.fake.output;
  }
  EXPECT_EQ(0u, windows_.fake.edit_lock_wait);
  EXPECT_EQ(kHosts, windows_.Hosts());
  EXPECT_EQ(attributes, windows_.fake.FindFile(test::kFakeHostsPath)->attributes);
  EXPECT_EQ(1u, windows_.fake.files.size());
  EXPECT_TRUE(windows_.fake.attribute_changes.empty());
}

// HOSTS files and questions of the shapes where a search for a name's bytes could pass by a line
// that answers: names that hold others and end where a line breaks, names in comments, behind
// the disable mark and tenth on a line, letters in both cases, and UTF-16 text.
class QuestionGenerator {
 public:
  explicit QuestionGenerator(uint32_t seed) : random_(seed) {}

  template <typename Items>
  auto Pick(const Items& items) {
    return items[std::uniform_int_distribution<size_t>(0, std::size(items) - 1)(random_)];
  }
  bool OneIn(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_) == 0; }

  std::u16string Name() {
    static const char16_t* const kNames[] = {
        u"ab", u"AB",  u"aB.c",   u"ab.c",    u"xab",     u"b",        u"a",
        u"c",  u"ab-", u"\u00E9", u"\u00C9b", u"b\u00E9", u"Ab\u00E9", u"a\uFFFD"};
    return Pick(kNames);
  }
  std::u16string Line() {
    static const char16_t* const kAddresses[] = {u"10.0.0.1", u"::1", u"999.1.1.1", u"1.2.3"};
    static const char16_t* const kBlanks[] = {u" ", u"\t", u"  "};
    switch (std::uniform_int_distribution<int>(0, 5)(random_)) {
      case 0:
        return OneIn(2) ? u"" : u"10.0.0.3";
      case 1:
        return u"# " + Name() + u" " + Name();
      default:
        break;
    }
    std::u16string line =
        OneIn(4) ? Pick(std::array<const char16_t*, 3>{u"#", u"# ", u"#\t"}) : u"";
    if (OneIn(4)) line += u" ";
    line += Pick(kAddresses);
    const int names = OneIn(4) ? 10 : std::uniform_int_distribution<int>(1, 3)(random_);
    for (int i = 0; i < names; ++i) line += Pick(kBlanks) + Name();
    if (OneIn(3)) line += std::u16string(Pick(kBlanks)) + u"#" + Name();
    return line;
  }
  std::string File() {
    std::u16string text;
    for (int i = std::uniform_int_distribution<int>(1, 8)(random_); i > 0; --i) {
      text += Line();
      if (i > 1 || OneIn(2)) text += Pick(std::array<const char16_t*, 3>{u"\r\n", u"\n", u"\r"});
    }
    if (OneIn(4)) {
      std::string bytes = "\xFF\xFE";
      // An unpaired surrogate in a UTF-16 file: its line is no entry.
      if (OneIn(3)) text.insert(text.size() / 2, 1, u'\xD800');
      for (char16_t unit : text) {
        bytes += {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
      }
      return bytes;
    }
    return (OneIn(4) ? "\xEF\xBB\xBF" : "") + ToUtf8(text);
  }
  // A name as asked, or a part of one, in either case.
  std::u16string Host() {
    std::u16string host = Name();
    if (OneIn(3)) host = host.substr(OneIn(2) ? 1 : 0, host.size() - 1);
    if (host.empty()) host = u"b";
    // A lone surrogate names no host, though its UTF-8 is the U+FFFD that a file may hold.
    if (OneIn(8)) host.back() = u'\xDC00';
    for (char16_t& unit : host) {
      if (OneIn(2) && unit >= u'a' && unit <= u'z') unit = static_cast<char16_t>(unit - 0x20);
    }
    return host;
  }
  std::u16string Mask() {
    static const char16_t* const kMasks[] = {u"*",       u"a*", u"*.c",  u"?b*", u"A?.C",
                                             u"*\u00E9", u"?",  u"*b-*", u"x?b", u"\u00C9*"};
    return OneIn(2) ? Pick(kMasks) : Host();
  }

 private:
  std::mt19937 random_;
};

// /q and /l pass by the lines that do not hold the bytes of the name (or of the mask's longest
// literal) before they recognize any: held against recognizing every line, in both forms.
TEST(QuestionShortcut, AnswersWhatAPlainWalkOfEveryLineAnswers) {
  QuestionGenerator generate(2024);
  for (int file = 0; file < 400; ++file) {
    const std::string hosts = generate.File();
    for (int question = 0; question < 6; ++question) {
      const bool query = question % 2 == 0;
      const std::optional<std::u16string> argument = query ? generate.Host()
                                                     : question == 5
                                                         ? std::nullopt
                                                         : std::optional(generate.Mask());
      const test::ModelAnswer model =
          query ? test::ModelHostQuery(hosts, *argument) : test::ModelEntryList(hosts, argument);
      const std::u16string command =
          (query ? u"/q" : u"/l") + (argument ? u" \"" + *argument + u"\"" : u"");
      SCOPED_TRACE(::testing::Message() << "file " << file << ": " << ToUtf8(command));
      for (const bool json : {false, true}) {
        FakeWindows windows;
        windows.SetHosts(hosts);
        windows.fake.command_line = u"quarnel.exe " + command + (json ? u" /json" : u"");
        const int exit_code = quarnel::Run();
        EXPECT_EQ(model.yes ? kExitSuccess : kExitNo, exit_code);
        if (!json) {
          EXPECT_EQ(model.lines, windows.fake.output);
          continue;
        }
        Json output = Json::parse(windows.fake.output);
        output.erase("path");
        EXPECT_EQ(model.json, output);
      }
    }
  }
}

}  // namespace
}  // namespace quarnel
