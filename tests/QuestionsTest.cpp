// /q, /l and /check through a whole run: their lines, JSON, exit codes, and that they only read.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "FakeWindows.h"
#include "cli/Run.h"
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

TEST_F(QuestionsTest, QueryPrintsEveryLineThatListsTheNameAsItStands) {
  struct Case {
    const char16_t* arguments;
    int exit_code;
    const char* output;
  };
  const Case cases[] = {
      {u"/q localhost", kExitSuccess, "127.0.0.1 localhost loop # local\r\n::1 localhost\r\n"},
      {u"/Q LOOP", kExitSuccess, "127.0.0.1 localhost loop # local\r\n"},
      // The line with an address that the resolver refuses is left out, and so is the line that
      // lists the name tenth; the next line that lists it is the one the resolver uses.
      {u"/q app.example", kExitSuccess,
       "10.0.0.1 App.Example www.app.example\t#web\r\n10.0.0.4 app.example\r\n"},
      {u"/q www.app.example", kExitSuccess, "10.0.0.1 App.Example www.app.example\t#web\r\n"},
      {u"/q i", kExitSuccess, "10.0.0.2 a b c d e f g h i app.example\r\n"},
      {u"/q web", kExitNo, ""},
      {u"/q local", kExitNo, ""},
      {u"/q test", kExitNo, ""},
      {u"/q app.exampl", kExitNo, ""},
      {u"/q \"localhost loop\"", kExitNo, ""},
      {u"/q /json", kExitNo, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.arguments));
    EXPECT_EQ(c.exit_code, RunWith(c.arguments));
    EXPECT_EQ(c.output, windows_.fake.output);
  }
}

TEST_F(QuestionsTest, ListGivesAddressAndNameOfEveryNameTheMaskMatches) {
  struct Case {
    const char16_t* arguments;
    int exit_code;
    const char* output;
  };
  const Case cases[] = {
      {u"/l", kExitSuccess,
       "127.0.0.1\tlocalhost\r\n127.0.0.1\tloop\r\n::1\tlocalhost\r\n10.0.0.1\tApp.Example\r\n"
       "10.0.0.1\twww.app.example\r\n10.0.0.2\ta\r\n10.0.0.2\tb\r\n10.0.0.2\tc\r\n"
       "10.0.0.2\td\r\n10.0.0.2\te\r\n10.0.0.2\tf\r\n10.0.0.2\tg\r\n10.0.0.2\th\r\n"
       "10.0.0.2\ti\r\n10.0.0.4\tapp.example\r\n"},
      {u"/L *.EXAMPLE", kExitSuccess,
       "10.0.0.1\tApp.Example\r\n10.0.0.1\twww.app.example\r\n10.0.0.4\tapp.example\r\n"},
      {u"/l ?", kExitSuccess,
       "10.0.0.2\ta\r\n10.0.0.2\tb\r\n10.0.0.2\tc\r\n10.0.0.2\td\r\n10.0.0.2\te\r\n"
       "10.0.0.2\tf\r\n10.0.0.2\tg\r\n10.0.0.2\th\r\n10.0.0.2\ti\r\n"},
      {u"/l lo*", kExitSuccess, "127.0.0.1\tlocalhost\r\n127.0.0.1\tloop\r\n::1\tlocalhost\r\n"},
      {u"/l *web*", kExitNo, ""},
      {u"/l nothing", kExitNo, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.arguments));
    EXPECT_EQ(c.exit_code, RunWith(c.arguments));
    EXPECT_EQ(c.output, windows_.fake.output);
  }
}

TEST_F(QuestionsTest, CheckPrintsEachFindingThenTheCounts) {
  EXPECT_EQ(kExitNo, RunWith(u"/CHECK"));
  EXPECT_EQ(
      "line 4: 999.1.1.1 is no valid IPv4 or IPv6 address: the resolver ignores this line\r\n"
      "line 6: 10 host names: Windows reads the first 9 and ignores app.example\r\n"
      "line 8: neither blank, a comment nor an entry: the resolver ignores this line\r\n"
      "line 9: app.example: Windows uses line 5 (10.0.0.1) and never reaches this one "
      "(10.0.0.4)\r\n"
      "4 findings in 9 lines\r\n",
      windows_.fake.output);

  windows_.SetHosts("10.0.0.1 a\r\n10.0.0.1 b\r\n10.0.0.1 a\r\n");
  EXPECT_EQ(kExitNo, RunWith(u"/check"));
  EXPECT_EQ("line 3: a: Windows uses line 1 and never reaches this one\r\n1 finding in 3 lines\r\n",
            windows_.fake.output);

  windows_.SetHosts("10.0.0.1 a");
  EXPECT_EQ(kExitSuccess, RunWith(u"/check"));
  EXPECT_EQ("No findings in 1 line\r\n", windows_.fake.output);

  windows_.SetHosts("");
  EXPECT_EQ(kExitSuccess, RunWith(u"/check"));
  EXPECT_EQ("No findings in 0 lines\r\n", windows_.fake.output);
}

TEST_F(QuestionsTest, QueryAsJsonGivesTheEntriesWithAllTheirReadNames) {
  EXPECT_EQ(kExitSuccess, RunWith(u"/q APP.example /Json"));
  const Json expected = {
      {"path", "C:\\Windows\\System32\\drivers\\etc\\hosts"},
      {"host", "APP.example"},
      {"entries",
       {{{"line", 5},
         {"address", "10.0.0.1"},
         {"names", {"App.Example", "www.app.example"}},
         {"comment", "web"},
         {"disabled", false}},
        {{"line", 9},
         {"address", "10.0.0.4"},
         {"names", {"app.example"}},
         {"comment", nullptr},
         {"disabled", false}}}},
  };
  EXPECT_EQ(expected, JsonOutput());

  EXPECT_EQ(kExitNo, RunWith(u"/q nothing /json"));
  EXPECT_EQ((Json{{"path", "C:\\Windows\\System32\\drivers\\etc\\hosts"},
                  {"host", "nothing"},
                  {"entries", Json::array()}}),
            JsonOutput());
}

TEST_F(QuestionsTest, ListAsJsonTakesTheLastJsonWordAsTheFlag) {
  // "/l /json" lists every name as JSON: "/json" is the flag, not a mask.
  EXPECT_EQ(kExitSuccess, RunWith(u"/l /JSON"));
  Json all = JsonOutput();
  EXPECT_EQ(nullptr, all["mask"]);
  ASSERT_EQ(5u, all["entries"].size());
  EXPECT_EQ((Json{{"line", 2},
                  {"address", "127.0.0.1"},
                  {"names", {"localhost", "loop"}},
                  {"comment", "local"},
                  {"disabled", false}}),
            all["entries"][0]);
  EXPECT_EQ(9u, all["entries"][3]["names"].size());

  EXPECT_EQ(kExitSuccess, RunWith(u"/l www.* /json"));
  EXPECT_EQ((Json{{"path", "C:\\Windows\\System32\\drivers\\etc\\hosts"},
                  {"mask", "www.*"},
                  {"entries",
                   {{{"line", 5},
                     {"address", "10.0.0.1"},
                     {"names", {"www.app.example"}},
                     {"comment", "web"},
                     {"disabled", false}}}}}),
            JsonOutput());

  EXPECT_EQ(kExitNo, RunWith(u"/l /json /json"));
  EXPECT_EQ((Json{{"path", "C:\\Windows\\System32\\drivers\\etc\\hosts"},
                  {"mask", "/json"},
                  {"entries", Json::array()}}),
            JsonOutput());
}

TEST_F(QuestionsTest, CheckAsJsonGivesKindsWordsAndTheNumberOfLines) {
  EXPECT_EQ(kExitNo, RunWith(u"/check /json"));
  const Json output = JsonOutput();
  EXPECT_EQ("C:\\Windows\\System32\\drivers\\etc\\hosts", output["path"]);
  EXPECT_EQ(9, output["lines"]);
  ASSERT_EQ(4u, output["findings"].size());
  EXPECT_EQ((Json{{"line", 6},
                  {"kind", "too-many-names"},
                  {"words", "10 host names: Windows reads the first 9 and ignores app.example"}}),
            output["findings"][1]);
  std::vector<std::string> kinds;
  for (const Json& finding : output["findings"]) kinds.push_back(finding["kind"]);
  EXPECT_EQ(
      (std::vector<std::string>{"invalid-address", "too-many-names", "not-an-entry", "duplicate"}),
      kinds);

  windows_.SetHosts("10.0.0.1 a\r\n");
  EXPECT_EQ(kExitSuccess, RunWith(u"/check /json"));
  EXPECT_EQ((Json{{"path", "C:\\Windows\\System32\\drivers\\etc\\hosts"},
                  {"findings", Json::array()},
                  {"lines", 1}}),
            JsonOutput());
}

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

TEST_F(QuestionsTest, ReadUtf16LikeEveryCommandAndRefuseIllFormedUtf8) {
  std::string utf16 = "\xFE\xFF";
  for (char byte : std::string("10.0.0.1 app\r\n")) utf16 += {'\0', byte};
  windows_.SetHosts(utf16);
  EXPECT_EQ(kExitSuccess, RunWith(u"/q app"));
  EXPECT_EQ("10.0.0.1 app\r\n", windows_.fake.output);

  windows_.SetHosts("10.0.0.1 caf\xE9\r\n");
  for (const char16_t* arguments : {u"/q app", u"/l", u"/check /json"}) {
    SCOPED_TRACE(ToUtf8(arguments));
    EXPECT_EQ(kExitError, RunWith(arguments));
    EXPECT_EQ(
        "EEncodingError: No mapping for the Unicode character exists in the target "
        "multi-byte code page\r\n",
        windows_.fake.output);
  }
}

TEST_F(QuestionsTest, MissingHostsFileIsTheErrorOfEveryCommand) {
  windows_.fake.files.clear();
  for (const char16_t* arguments : {u"/q app", u"/l", u"/l x /json", u"/check", u"/r app"}) {
    SCOPED_TRACE(ToUtf8(arguments));
    EXPECT_EQ(kExitError, RunWith(arguments));
    EXPECT_TRUE(windows_.fake.output.ends_with(
        "EFOpenError: Cannot open file \"C:\\Windows\\System32\\drivers\\etc\\hosts\". The "
        "system cannot find the file specified\r\n"))
        << windows_.fake.output;
  }
  EXPECT_EQ("<missing>", windows_.Hosts());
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

TEST_F(QuestionsTest, OtherArgumentCountsMatchNoCommand) {
  for (const char16_t* arguments : {u"/q", u"/q a b", u"/q a /json x", u"/l a b", u"/l a b /json",
                                    u"/check x", u"/check /json /json", u"/q a /jsonx"}) {
    SCOPED_TRACE(ToUtf8(arguments));
    EXPECT_EQ(kExitInvalidCommandLine, RunWith(arguments));
    EXPECT_EQ("Invalid command line. Run quarnel /? for usage.\r\n", windows_.fake.output);
  }
}

// A long answer goes out in large pieces, the error line of a later failure after it.
TEST_F(QuestionsTest, ALongAnswerReachesAFileWhole) {
  std::string hosts, expected;
  for (int line = 0; line < 20000; ++line) {
    hosts += "10.0.0.1 name" + std::to_string(line) + "\r\n";
    expected += "10.0.0.1\tname" + std::to_string(line) + "\r\n";
  }
  windows_.SetHosts(hosts);
  EXPECT_EQ(kExitSuccess, RunWith(u"/l"));
  EXPECT_EQ(expected, windows_.fake.output);
}

}  // namespace
}  // namespace quarnel
