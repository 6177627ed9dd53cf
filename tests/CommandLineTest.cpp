// Command-line splitting.
#include <gtest/gtest.h>

#include "cli/CommandLine.h"

namespace quarnel {
namespace {

// Runs a table of raw command lines through SplitCommandLine and compares both results, the words
// and the empty_vanished flag, with what each row expects. The program name counts as the first
// word.
TEST(SplitCommandLine, FollowsTheQuotingRules) {
  struct Case {
    const char* why;
    std::u16string command_line;
    std::vector<std::u16string> arguments;
    // Tells `q /res ""` from `q /res`: both split into the same two words, and only the first sets
    // this. Rows that leave it out expect false.
    bool empty_vanished = false;
  };
  // The NUL row passes its length, 9, because a string built from the bare literal would end at
  // the NUL and never hold the " b" after it.
  const Case cases[] = {
      {"plain words", u"q.exe /a 0.0.0.0 host", {u"q.exe", u"/a", u"0.0.0.0", u"host"}},
      {"tabs and line breaks are blanks", u"q\t/r\r\nhost ", {u"q", u"/r", u"host"}},
      {"quoted path keeps blanks",
       u"q /am \"D:\\HOSTS Entries\\x.txt\"",
       {u"q", u"/am", u"D:\\HOSTS Entries\\x.txt"}},
      {"quote inside a word",
       u"q /b D:\\\"My Files\"\\h.bak",
       {u"q", u"/b", u"D:\\My Files\\h.bak"}},
      {"backslash before a closing quote stays",
       u"q /b \"C:\\dir\\\" next",
       {u"q", u"/b", u"C:\\dir\\", u"next"}},
      {"empty quoted argument vanishes", u"q /res \"\"", {u"q", u"/res"}, true},
      {"empty quoted argument in the middle vanishes",
       u"q /a \"\" 1.2.3.4 h",
       {u"q", u"/a", u"1.2.3.4", u"h"},
       true},
      {"empty quoted argument alone", u"q \"\"", {u"q"}, true},
      {"quotes around a word are no empty argument", u"q \"/res\"", {u"q", u"/res"}},
      {"unclosed quote runs to the end", u"q /b \"a b", {u"q", u"/b", u"a b"}},
      {"no-break space is no blank", u"q a\u00A0b", {u"q", u"a\u00A0b"}},
      {"quoted program name",
       u"\"C:\\Program Files\\q.exe\" /fdns",
       {u"C:\\Program Files\\q.exe", u"/fdns"}},
      {"nothing after the program", u"q   ", {u"q"}},
      {"a NUL ends the line", std::u16string(u"q /r a\0 b", 9), {u"q", u"/r", u"a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const Arguments arguments = SplitCommandLine(c.command_line);
    EXPECT_EQ(c.arguments, arguments);
    // The expected vector carries no flag, so the comparison of words above cannot cover it.
    EXPECT_EQ(c.empty_vanished, arguments.empty_vanished);
  }
}

}  // namespace
}  // namespace quarnel
