// End-to-end: the usage screen of a run without arguments, and the help words.
#include <gtest/gtest.h>

#include "ProgramRunner.h"

namespace quarnel::test {
namespace {

// Lines 1 to 26 of the screen, typed out here so that a slip in the program's copy shows.
constexpr char kHelp[] =
    "Command line utility for editing Windows HOSTS file.\r\n"
    "\r\n"
    "Usage :\r\n"
    "\r\n"
    "  /a     : Add single entry.\r\n"
    "  /r     : Remove single entry.\r\n"
    "  /am    : Add multiple entries, reading from text file.\r\n"
    "  /rm    : Remove multiple entries, reading from text file.\r\n"
    "  /b     : Create backup of HOSTS file.\r\n"
    "  /fdns  : Flush Windows DNS Cache.\r\n"
    "  /rip   : Replace IPs in HOSTS file.\r\n"
    "  /res   : Restore HOSTS file to Windows default, or to a previous backup.\r\n"
    "  /attr  : Set attributes for HOSTS file, ReadOnly(/attr r), Archive(/attr a), "
    "Both(/attr ra).\r\n"
    "\r\n"
    "Samples :\r\n"
    "\r\n"
    "  quarnel /a 0.0.0.0 ads.example.com\r\n"
    "  quarnel /r ads.example.com\r\n"
    "  quarnel /am \"D:\\HOSTS Entries\\example.txt\"\r\n"
    "  quarnel /rm \"D:\\HOSTS Entries\\example.txt\"\r\n"
    "  quarnel /b \"D:\\HOSTS.BKP\"\r\n"
    "  quarnel /fdns\r\n"
    "  quarnel /rip 0.0.0.0 127.0.0.1\r\n"
    "  quarnel /res\r\n"
    "  quarnel /res \"D:\\HOSTS.BKP\"\r\n"
    "  quarnel /attr r\r\n";
// The last help line ends in its own CRLF, so these two leading ones show as two blank lines
// before the prompt.
constexpr char kPrompt[] = "\r\n\r\nPress any key to continue . . .\r\n";
// The lines that the help words print after those of the screen.
constexpr char kQuestions[] =
    "\r\n"
    "Questions (read only; exit code 0: yes, 3: no; add /json for JSON) :\r\n"
    "\r\n"
    "  /q     : Show the entry lines of a host name.\r\n"
    "  /l     : List host names and addresses, all or those matching a mask (* ?).\r\n"
    "  /check : Check the HOSTS file as Windows reads it.\r\n"
    "\r\n"
    "  quarnel /q app.example.com\r\n"
    "  quarnel /l *.example.com\r\n"
    "  quarnel /check /json\r\n";

// The prompt must not keep a run waiting when its input is redirected: whatever the input holds,
// the run ends with code 0 and the same output.
TEST(EndToEndUsage, RunWithoutArgumentsShowsTheWholeScreenAndEndsWithItsInput) {
  // The inputs cover no data at all, more lines than one key press needs, a last line without a
  // line feed, and Ctrl+Z, which Windows text input takes as end of file.
  for (const char* input : {"", "first line\nsecond line\nthird\n", "no line feed", "\x1A"}) {
    SCOPED_TRACE(input);
    Sandbox sandbox;
    const ProgramResult result = sandbox.Run({}, input);
    EXPECT_EQ(0, result.exit_code);
    EXPECT_EQ(std::string(kHelp) + kPrompt, result.output);
    EXPECT_EQ("", result.error_output);
    // Showing the screen must not create the default HOSTS file, as /a does when there is none.
    EXPECT_EQ("<missing>", sandbox.Read(sandbox.HostsFile()));
  }
}

TEST(EndToEndUsage, EmptyQuotedArgumentShowsTheScreenToo) {
  Sandbox sandbox;
  // An empty argument is dropped before the arguments are counted, so this run counts as one
  // without any.
  const ProgramResult result = sandbox.Run({""});
  EXPECT_EQ(0, result.exit_code);
  EXPECT_EQ(std::string(kHelp) + kPrompt, result.output);
}

TEST(EndToEndHelp, HelpWordsPrintTheScreenWithoutPromptThenTheQuestions) {
  // The words vary the prefix (slash, one dash, two dashes) and the letter case, all of which must
  // be accepted.
  for (const char* word : {"/?", "-?", "/H", "-h", "--Help"}) {
    SCOPED_TRACE(word);
    Sandbox sandbox;
    const ProgramResult result = sandbox.Run({word}, "not read\n");
    EXPECT_EQ(0, result.exit_code);
    // Comparing the whole output also proves that the prompt is absent; kQuestions brings its own
    // leading blank line to set it apart from the samples.
    EXPECT_EQ(std::string(kHelp) + kQuestions, result.output);
  }
}

}  // namespace
}  // namespace quarnel::test
