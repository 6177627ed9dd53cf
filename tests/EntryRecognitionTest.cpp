// Which lines are entries, and their address and first host name.
#include <gtest/gtest.h>

#include "hosts/EntryRecognition.h"
#include "hosts/HostsTable.h"

namespace quarnel {
namespace {

TEST(EntryRecognition, SplitsAddressAndFirstHost) {
  struct Case {
    const char* why;
    std::u16string line, address, host;
  };
  const Case cases[] = {
      {"space", u"127.0.0.1 localhost", u"127.0.0.1", u"localhost"},
      {"further names and comment", u"127.0.0.1 alpha beta # c", u"127.0.0.1", u"alpha"},
      {"tab", u"0.0.0.0\talpha", u"0.0.0.0", u"alpha"},
      {"indent, tab and comment", u"  127.0.0.1\tlocalhost   # c", u"127.0.0.1", u"localhost"},
      {"ipv6 loopback", u"::1 localhost", u"::1", u"localhost"},
      {"ipv6 link-local", u"fe80::1 router", u"fe80::1", u"router"},
      {"no range test", u"999.999.999.999 x", u"999.999.999.999", u"x"},
      {"colon-separated words", u"a:b name", u"a:b", u"name"},
      {"comment right after the host", u"10.0.0.1 alpha#note", u"10.0.0.1", u"alpha"},
      {"four spaces before", u"    10.0.0.1 alpha", u"10.0.0.1", u"alpha"},
      {"control character inside the host", u"1.2.3.4 a\u0001b", u"1.2.3.4", u"a\u0001b"},
      {"trailing control character trimmed", u"1.2.3.4 ab\u0001", u"1.2.3.4", u"ab"},
      {"non-ASCII host", u"1.2.3.4 b\u00FCcher.example", u"1.2.3.4", u"b\u00FCcher.example"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const HostsRow row = RecognizeLine(c.line);
    EXPECT_EQ(c.line, row.text);
    EXPECT_EQ(c.address, row.address);
    EXPECT_EQ(c.host, row.host);
  }
}

TEST(EntryRecognition, NonEntryLinesHaveNoAddressOrHost) {
  const std::u16string lines[] = {
      u"# 127.0.0.1 commented",
      u"#127.0.0.1 commented",
      u"   # indented comment",
      u"",
      u"127.0.0.1",
      u"127.0.0.1    ",
      u"127.0.0.1   # only a comment",
      u"1.2.3 name",
      u"1234.1.1.1 name",
      u"fe80::1%4 name",
      u"::ffff:1.2.3.4 name",
      u"12345:1 name",
      u"1.2.3.4\u00A0name",
      u"1.2.3.4 \u001A",     // a host of control characters alone trims to nothing
      u"1.2.3.4\u000Bname",  // the separator may not end in VT
      u"text 1.2.3.4 name",
  };
  for (const std::u16string& line : lines) {
    SCOPED_TRACE(testing::PrintToString(line));
    const HostsRow row = RecognizeLine(line);
    EXPECT_EQ(u"", row.address);
    EXPECT_EQ(u"", row.host);
  }
}

TEST(SameHostName, FoldsAsciiLettersOnly) {
  EXPECT_TRUE(SameHostName(u"ALPHA.example", u"alpha.EXAMPLE"));
  EXPECT_TRUE(SameHostName(u"", u""));
  EXPECT_FALSE(SameHostName(u"\u00C4rger", u"\u00E4rger"));
  EXPECT_FALSE(SameHostName(u"alpha", u"alpha."));
  EXPECT_FALSE(SameHostName(u"@", u"`"));  // neighbours of the letters stay apart
  EXPECT_EQ(FoldHostName(u"Alpha"), FoldHostName(u"aLPHA"));
}

}  // namespace
}  // namespace quarnel
