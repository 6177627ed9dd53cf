// The findings about the HOSTS file as the resolver reads it: each kind, their words and order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resolver/HostsCheck.h"

namespace quarnel {
namespace {

// "<line>: <kind>: <words>" for every finding, and the number of lines.
struct Checked {
  std::vector<std::string> findings;
  size_t lines = 0;
};

// The check of the file `bytes`, read as /check reads it.
Checked Check(std::string_view bytes, CheckedFile file = CheckedFile::kHosts) {
  Checked checked;
  const TextBytes text = DecodeTextBytesLeniently(ByteBuffer(bytes));
  checked.lines = CheckHostsText(text, file, [&](const Finding& finding) {
    checked.findings.push_back(std::to_string(finding.line_number) + ": " +
                               std::string(FindingKindName(finding.kind)) + ": " + finding.words);
  });
  return checked;
}

using Findings = std::vector<std::string>;

TEST(CheckHostsText, FindsNothingInAFileTheResolverReadsAsItStands) {
  const Checked checked = Check(
      "\xEF\xBB\xBF# caf\xC3\xA9\r\n\r\n  \t\r\n127.0.0.1 localhost loop # x\r\n::1 localhost\r\n"
      "10.0.0.1 a b c d e f g h i\r\n\t# indented\r\n10.0.0.2 j a-different-name");
  EXPECT_EQ(Findings{}, checked.findings);
  EXPECT_EQ(8u, checked.lines);
}

TEST(CheckHostsText, WordsEachKindOfFinding) {
  struct Case {
    const char* why;
    std::string bytes;
    Findings findings;
  };
  const Case cases[] = {
      {"more than nine names",
       "10.0.0.1 a b c d e f g h i j k\r\n",
       {"1: too-many-names: 11 host names: Windows reads the first 9 and ignores j, k"}},
      {"a name on two lines of one family, one address",
       "10.0.0.1 app\r\n10.0.0.2 other\r\n10.0.0.1 x APP\r\n",
       {"3: duplicate: APP: Windows uses line 1 and never reaches this one"}},
      {"the same address in another form",
       "::1 app\r\n0:0:0:0:0:0:0:1 app\r\n",
       {"2: duplicate: app: Windows uses line 1 and never reaches this one"}},
      {"a name on two lines with other addresses",
       "10.0.0.1 app\r\n10.0.0.2 app\r\n10.0.0.3 App\r\n",
       {"2: duplicate: app: Windows uses line 1 (10.0.0.1) and never reaches this one (10.0.0.2)",
        "3: duplicate: App: Windows uses line 1 (10.0.0.1) and never reaches this one (10.0.0.3)"}},
      {"IPv4 and IPv6 lines of one name are both used", "10.0.0.1 app\r\n::1 app\r\n", {}},
      {"a name twice on one line", "10.0.0.1 app app\r\n", {}},
      {"a tenth name is ignored, so a later line is used",
       "1.1.1.1 a b c d e f g h i app\r\n"
       "2.2.2.2 app\r\n",
       {"1: too-many-names: 10 host names: Windows reads the first 9 and ignores app"}},
      {"an address that the pattern passes",
       "999.1.1.1 app\r\n10.0.0.1 app\r\na:b c\r\n",
       {"1: invalid-address: 999.1.1.1 is no valid IPv4 or IPv6 address: the resolver ignores "
        "this line",
        "3: invalid-address: a:b is no valid IPv4 or IPv6 address: the resolver ignores this "
        "line"}},
      {"lines that are no entry",
       "app 10.0.0.1\r\n10.0.0.1\r\n10.0.0.1 #app\r\n1.2.3.4.5 app\r\n",
       {"1: not-an-entry: neither blank, a comment nor an entry: the resolver ignores this line",
        "2: not-an-entry: neither blank, a comment nor an entry: the resolver ignores this line",
        "3: not-an-entry: neither blank, a comment nor an entry: the resolver ignores this line",
        "4: not-an-entry: neither blank, a comment nor an entry: the resolver ignores this line"}},
      {"an IPv6 address with an IPv4 tail",
       "::ffff:10.0.0.1 app\r\n",
       {"1: unrecognized-entry: the address ::ffff:10.0.0.1 ends in IPv4 form, which quarnel "
        "does not take for an entry: /q, /l and the edits pass this line by"}},
      {"a host name outside ASCII, in a file with a mark",
       "\xEF\xBB\xBF"
       "10.0.0.1 b\xC3\xBC"
       "cher.example xn--bcher-kva.example\r\n",
       {"1: non-ascii-name: b\xC3\xBC"
        "cher.example holds characters outside ASCII: the resolver "
        "needs its xn-- form"}},
      {"characters outside ASCII without a mark",
       "# caf\xC3\xA9\r\n10.0.0.1 app\r\n",
       {"1: non-ascii-without-mark: characters outside ASCII in a file without a byte-order mark: "
        "systems with an East Asian ANSI code page read this line differently"}},
      {"control characters other than tab",
       "10.0.0.1 app\f\x01 # x\x7F\r\n\x1B\r\n10.0.0.1\tapp2 # \xC2\x85\r\n",
       {"1: control-character: control character U+000C at column 13, and 2 more",
        "2: control-character: control character U+001B at column 1",
        "3: control-character: control character U+0085 at column 17",
        "3: non-ascii-without-mark: characters outside ASCII in a file without a byte-order mark: "
        "systems with an East Asian ANSI code page read this line differently"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(c.findings, Check(c.bytes).findings);
  }
}

TEST(CheckHostsText, ReportsALinesFindingsInTheOrderOfTheirKinds) {
  std::string hosts = "1.1.1.1 dup\r\n";
  hosts += "2.2.2.2 n\xC3\xA9 dup a b c d e f g h i # \x01\r\n";
  EXPECT_EQ((Findings{
                "2: control-character: control character U+0001 at column 36",
                "2: non-ascii-without-mark: characters outside ASCII in a file without a "
                "byte-order mark: systems with an East Asian ANSI code page read this line "
                "differently",
                "2: too-many-names: 11 host names: Windows reads the first 9 and ignores h, i",
                "2: non-ascii-name: n\xC3\xA9 holds characters outside ASCII: the resolver needs "
                "its xn-- form",
                "2: duplicate: dup: Windows uses line 1 (1.1.1.1) and never reaches this one "
                "(2.2.2.2)",
            }),
            Check(hosts).findings);
}

// The names of entries wait a few names long before they are indexed: the findings of the lines
// after them must still come in line order.
TEST(CheckHostsText, KeepsLineOrderAcrossLongRunsOfNames) {
  std::string hosts;
  Findings expected;
  for (int line = 1; line <= 60; ++line) {
    const std::string n = std::to_string(line);
    if (line % 7 == 0) {
      hosts += "bad line " + n + "\r\n";
      expected.push_back(n +
                         ": not-an-entry: neither blank, a comment nor an entry: the "
                         "resolver ignores this line");
    } else if (line % 5 == 0) {
      hosts += "10.0.0." + n + " first x" + n + " y" + n + " z" + n + "\r\n";
      if (line > 5) {
        expected.push_back(n +
                           ": duplicate: first: Windows uses line 5 (10.0.0.5) and never "
                           "reaches this one (10.0.0." +
                           n + ")");
      }
    } else {
      hosts += "10.0.0." + n + " a" + n + " b" + n + " c" + n + " d" + n + "\r\n";
    }
  }
  const Checked checked = Check(hosts);
  EXPECT_EQ(expected, checked.findings);
  EXPECT_EQ(60u, checked.lines);
}

TEST(CheckHostsText, CountsTheLinesAsTheyAreRead) {
  EXPECT_EQ(0u, Check("").lines);
  EXPECT_EQ(1u, Check("\xEF\xBB\xBF").lines);
  EXPECT_EQ(2u, Check("a\rb").lines);
  EXPECT_EQ(2u, Check("\r\n\n").lines);
}

}  // namespace
}  // namespace quarnel
