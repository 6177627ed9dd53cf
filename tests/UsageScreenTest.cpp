// The usage screen, the help words, and which of them waits for standard input.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "FakeWindows.h"
#include "cli/CommandTable.h"
#include "cli/Run.h"
#include "cli/UsageScreen.h"
#include "cli/Version.h"
#include "hosts/HostsPath.h"
#include "text/Utf.h"

namespace quarnel {
namespace {

TEST(UsageLines, CommandListPutsEveryColonInTheTenthColumn) {
  ASSERT_EQ(29u, UsageLines().size());
  for (size_t line = 4; line < 13; ++line) {
    SCOPED_TRACE(line + 1);
    EXPECT_EQ(u"  /", UsageLines()[line].substr(0, 3));
    EXPECT_EQ(9u, UsageLines()[line].find(u" : ") + 1);
  }
}

// /? prints the screen above its prompt as it was, then the questions, in the same columns.
TEST(HelpLines, AreTheScreenWithoutItsPromptThenTheQuestionsAndTheSwitches) {
  const std::vector<std::u16string> help = HelpLines();
  ASSERT_LT(64u, help.size());
  for (size_t line = 0; line < 26; ++line) EXPECT_EQ(UsageLines()[line], help[line]);
  EXPECT_EQ(u"", help[26]);
  for (size_t line : {29u, 30u, 31u, 40u, 41u, 48u, 49u, 50u, 57u}) {
    SCOPED_TRACE(line + 1);
    EXPECT_EQ(u"  /", help[line].substr(0, 3));
    EXPECT_EQ(9u, help[line].find(u" : ") + 1);
  }
}

// The command lines of /? are the rows of the command table, in its order, so a row's shape has
// one home; the screen ends with the HOSTS file in use and the version.
TEST(HelpLines, ShowEveryRowShapeThenTheHostsFileAndTheVersion) {
  SetHostsPath(u"/elsewhere/etc/hosts");
  const std::vector<std::u16string> help = HelpLines();
  const auto header = std::find(help.begin(), help.end(), u"Command lines :");
  ASSERT_NE(help.end(), header);
  auto line = header + 2;
  for (const CommandRow& row : CommandTable()) {
    ASSERT_NE(help.end(), line);
    EXPECT_EQ(u"  quarnel " + RowShape(row), *line++);
  }
  EXPECT_EQ(u"", *line);
  EXPECT_EQ(u"HOSTS file : " + HostsFullPath(), help[help.size() - 2]);
  // The path in use, as the system spells it in full (under Wine with a drive and backslashes).
  EXPECT_NE(std::u16string::npos, help[help.size() - 2].find(u"elsewhere"));
  EXPECT_EQ(u"Version    : " + std::u16string(kVersion), help.back());
}

// Each command of the table has its line in /?, "  <word> : ...", and each such line a row: a
// new command cannot be left off the help, nor a removed one stay on it.
TEST(HelpLines, ListEveryWordOfTheCommandTableAndNoOther) {
  std::set<std::string> listed;
  for (std::u16string_view line : HelpLines()) {
    const size_t colon = line.find(u" : ");
    if (!line.starts_with(u"  /") || colon == std::u16string_view::npos) continue;
    listed.insert(ToUtf8(line.substr(2, line.find(u' ', 2) - 2)));
  }
  std::set<std::string> words;
  for (const CommandRow& row : CommandTable()) words.insert(ToUtf8(row.word));
  EXPECT_EQ(words, listed);
}

TEST(IsHelpRequest, KnowsTheHelpWordsInAnyCase) {
  for (std::u16string_view word : {u"/?", u"-?", u"/h", u"/H", u"-h", u"--help", u"--HeLp"}) {
    EXPECT_TRUE(IsHelpRequest(word)) << std::string(word.begin(), word.end());
  }
  for (std::u16string_view word : {u"?", u"/help", u"-help", u"--h", u"/??", u"/? "}) {
    EXPECT_FALSE(IsHelpRequest(word)) << std::string(word.begin(), word.end());
  }
}

template <typename Line>
std::string Joined(const std::vector<Line>& lines, size_t count) {
  std::string text;
  for (size_t line = 0; line < count; ++line) {
    text += std::string(lines[line].begin(), lines[line].end()) + "\r\n";
  }
  return text;
}

TEST(ShowUsage, SetsTheTitleAndTakesOneLineOfInput) {
  test::FakeWindows windows;
  FakePlatform& fake = windows.fake;
  fake.input = "first\r\nsecond\n";
  EXPECT_EQ(kExitSuccess, quarnel::Run());
  EXPECT_EQ(Joined(UsageLines(), 29), fake.output);
  EXPECT_EQ(u"quarnel 2.2", fake.console_title);
  EXPECT_EQ("second\n", fake.input);
}

TEST(ShowUsage, AFailedReadIsReportedAfterTheScreen) {
  test::FakeWindows windows;
  FakePlatform& fake = windows.fake;
  fake.input_error = kErrorAccessDenied;
  EXPECT_EQ(kExitError, quarnel::Run());
  EXPECT_EQ(Joined(UsageLines(), 29) + "EInOutError: File access denied\r\n", fake.output);
}

TEST(ShowHelp, PrintsTheScreenWithoutPromptAndDoesNotWait) {
  test::FakeWindows windows;
  FakePlatform& fake = windows.fake;
  fake.command_line = u"quarnel --HELP";
  fake.input = "untouched\n";
  EXPECT_EQ(kExitSuccess, quarnel::Run());
  EXPECT_EQ(Joined(HelpLines(), HelpLines().size()), fake.output);
  EXPECT_EQ("untouched\n", fake.input);
  EXPECT_EQ(u"", fake.console_title);
}

}  // namespace
}  // namespace quarnel
