// The findings about the HOSTS file as the resolver reads it: each kind, their words and order.
#include <gtest/gtest.h>

#include <cstdint>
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

// The check of the file `bytes`, read as /check reads it, by two threads from `split_bytes` on.
Checked Check(std::string_view bytes, CheckedFile file = CheckedFile::kHosts,
              size_t split_bytes = kSplitCheckBytes) {
  Checked checked;
  // A strict decode ends in an EEncodingError at the first byte that is not UTF-8, so the cases
  // with bytes such as 0xE9 need the lenient one to get any findings at all.
  const TextBytes text = DecodeTextBytesLeniently(ByteBuffer(bytes));
  // The count of lines is the return value, while the findings arrive through the callback in the
  // order in which the tests expect them. The callback joins each into a string of its own, so the
  // result outlives `text`.
  checked.lines = CheckHostsText(
      text, file,
      [&](const Finding& finding) {
        checked.findings.push_back(std::to_string(finding.line_number) + ": " +
                                   std::string(FindingKindName(finding.kind)) + ": " +
                                   finding.words);
      },
      split_bytes);
  return checked;
}

using Findings = std::vector<std::string>;

TEST(CheckHostsText, FindsNothingInAFileTheResolverReadsAsItStands) {
  // Each line stays just inside a rule: the mark lets the \xC3\xA9 pass, tabs are no control
  // characters to report, localhost stands once for IPv4 and once for IPv6, and the entry with a
  // to i has exactly the nine names that are read.
  const Checked checked = Check(
      "\xEF\xBB\xBF# caf\xC3\xA9\r\n\r\n  \t\r\n127.0.0.1 localhost loop # x\r\n::1 localhost\r\n"
      "10.0.0.1 a b c d e f g h i\r\n\t# indented\r\n10.0.0.2 j a-different-name");
  EXPECT_EQ(Findings{}, checked.findings);
  // The last line has no line break and still counts.
  EXPECT_EQ(8u, checked.lines);
}

TEST(CheckHostsText, WordsEachKindOfFinding) {
  struct Case {
    const char* why;
    std::string bytes;
    // The whole list for the input, in order: a finding too many fails the case as much as one
    // that is missing.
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
      {"DEL alone, far into a line",
       "10.0.0.1 app # comment\x7F here\r\n",
       {"1: control-character: control character U+007F at column 23"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(c.findings, Check(c.bytes).findings);
  }
}

// A name that no resolver matches has one finding, the first of these that applies; the
// characters of names that are fine, and control characters, which have a finding of their line,
// make none.
TEST(CheckHostsText, GivesANameThatNoResolverMatchesOneFinding) {
  struct Case {
    const char* why;
    std::string name;
    std::string finding;  // empty: none
  };
  const std::string url = "url-name: ";
  const std::string url_words =
      " is a URL or a path, which no resolver matches: list the host "
      "name alone";
  const std::string wildcard_words =
      " holds a wildcard, which no resolver matches: names are taken as written, so list each "
      "host name";
  const Case cases[] = {
      {"letters, digits, - . _", "Ab-9.x_y.example", ""},
      {"a URL", "https://ads.example.com/banner?id=1",
       url + "https://ads.example.com/banner?id=1" + url_words + " (ads.example.com)"},
      {"a URL with a port", "http://ads.example:8080",
       url + "http://ads.example:8080" + url_words + " (ads.example)"},
      {"a path after the name", "ads.example/x",
       url + "ads.example/x" + url_words + " (ads.example)"},
      {"a path alone", "/etc/hosts", url + "/etc/hosts" + url_words},
      {"a URL whose host holds a wildcard", "http://*.example/",
       url + "http://*.example/" + url_words},
      {"a wildcard", "*.example.com", "wildcard-name: *.example.com" + wildcard_words},
      {"a one-character wildcard, before a comma", "ad?,b",
       "wildcard-name: ad?,b" + wildcard_words},
      {"a comma", "a.example,b.example",
       "comma-name: a.example,b.example holds a comma, which no resolver matches: separate host "
       "names by blanks"},
      {"a port", "app.example:8080",
       "invalid-character-name: app.example:8080 holds \":\", which no resolver matches: a host "
       "name is made of A-Z, a-z, 0-9, \"-\", \".\" and \"_\""},
      {"a character before one outside ASCII", "b\xC3\xBC!",
       "invalid-character-name: b\xC3\xBC! holds \"!\", which no resolver matches: a host name "
       "is made of A-Z, a-z, 0-9, \"-\", \".\" and \"_\""},
      {"outside ASCII alone", "b\xC3\xBC",
       "non-ascii-name: b\xC3\xBC holds characters outside ASCII: the resolver needs its xn-- "
       "form"},
      {"a control character", "a\x01b", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Findings expected;
    if (!c.finding.empty()) expected.push_back("1: " + c.finding);
    // A mark, so that a name outside ASCII has no finding of its line.
    const Checked checked = Check(
        "\xEF\xBB\xBF"
        "10.0.0.1 " +
        c.name + "\r\n");
    // The case a\x01b does get a control-character finding for its line. It is taken out here so
    // that only findings about the name are compared, and that case expects none.
    Findings found;
    for (const std::string& finding : checked.findings) {
      if (finding.find("control-character") == std::string::npos) found.push_back(finding);
    }
    EXPECT_EQ(expected, found);
  }
}

// A byte that is not UTF-8 is one finding of its line, with the first such byte and its column in
// characters; to the other findings it is U+FFFD, and the names that hold one are unknown.
TEST(CheckHostsText, ReportsBytesThatAreNotUtf8AndReadsTheRestOfTheFile) {
  const Checked checked = Check(
      "# caf\xE9 cr\xE8me\r\n"
      "10.0.0.1 \xC3\xA9t\xE9 *.example\r\n"
      "10.0.0.2 \xC3\xA9t\xE8\r\n"
      "10.0.0.3 \xC3\xA9t\xE9\r\n"
      "10.0.0.4 ok # \xC3\xA9\r\n"
      "\xC0\x80");
  EXPECT_EQ((Findings{
                "1: not-utf-8: byte 0xE9 at column 6 is not UTF-8, and 1 more: every command but "
                "/check refuses this file until it is saved as UTF-8",
                "2: not-utf-8: byte 0xE9 at column 12 is not UTF-8: every command but /check "
                "refuses this file until it is saved as UTF-8",
                "2: wildcard-name: *.example holds a wildcard, which no resolver matches: names "
                "are taken as written, so list each host name",
                "3: not-utf-8: byte 0xE8 at column 12 is not UTF-8: every command but /check "
                "refuses this file until it is saved as UTF-8",
                "4: not-utf-8: byte 0xE9 at column 12 is not UTF-8: every command but /check "
                "refuses this file until it is saved as UTF-8",
                "5: non-ascii-without-mark: characters outside ASCII in a file without a "
                "byte-order mark: systems with an East Asian ANSI code page read this line "
                "differently",
                "6: not-utf-8: byte 0xC0 at column 1 is not UTF-8, and 1 more: every command but "
                "/check refuses this file until it is saved as UTF-8",
                "6: not-an-entry: neither blank, a comment nor an entry: the resolver ignores this "
                "line",
            }),
            checked.findings);
  EXPECT_EQ(6u, checked.lines);
}

// A file given to /check may be a list for /am: a line with a name and no address before it is
// what /am skips; in the HOSTS file it stays a line that is no entry.
TEST(CheckHostsText, NamesTheLinesThatAmSkipsInAFileGiven) {
  const std::string list =
      "ads.example.com\r\n"
      "ads.example.com 10.0.0.1\r\n"
      "  *.example # bare\r\n"
      "10.0.0.3\r\n"
      "# 10.0.0.4 off\r\n"
      "10.0.0.5 on.example\r\n";
  // Without the line number, which each use puts in front, as both readings of the list share
  // these words.
  const std::string not_an_entry =
      ": not-an-entry: neither blank, a comment nor an entry: the resolver ignores this line";
  EXPECT_EQ((Findings{
                "1: no-address: no address before ads.example.com: /am skips this line, /rm takes "
                "the name, the resolver ignores it",
                "2: no-address: no address before ads.example.com: /am skips this line, /rm takes "
                "the name, the resolver ignores it",
                "3: no-address: no address before *.example: /am skips this line, /rm takes the "
                "name, the resolver ignores it",
                "3: wildcard-name: *.example holds a wildcard, which no resolver matches: names "
                "are taken as written, so list each host name",
                "4" + not_an_entry,
            }),
            Check(list, CheckedFile::kGiven).findings);
  EXPECT_EQ(
      (Findings{"1" + not_an_entry, "2" + not_an_entry, "3" + not_an_entry, "4" + not_an_entry}),
      Check(list).findings);
}

TEST(CheckHostsText, ReportsALinesFindingsInTheOrderOfTheirKinds) {
  std::string hosts = "1.1.1.1 dup\r\n";
  // Eleven names, with h and i past the ninth. The names stand in another order than the kinds do:
  // n\xC3\xA9 comes first in the line but is reported after the URL, the wildcard and the commas.
  // Two names of one kind keep their order in the line, a,b before b,c. The \x01 is at column 43,
  // counted in characters; in bytes it would be 44.
  hosts += "2.2.2.2 n\xC3\xA9 a,b dup *x a/b b,c e f g h i # \x01\r\n";
  // The bad byte stands after the control character, at column 3 against column 1, but its kind is
  // reported first.
  hosts += "\x02 \xFF\r\n";
  EXPECT_EQ((Findings{
                "2: control-character: control character U+0001 at column 43",
                "2: non-ascii-without-mark: characters outside ASCII in a file without a "
                "byte-order mark: systems with an East Asian ANSI code page read this line "
                "differently",
                "2: too-many-names: 11 host names: Windows reads the first 9 and ignores h, i",
                "2: url-name: a/b is a URL or a path, which no resolver matches: list the host "
                "name alone (a)",
                "2: wildcard-name: *x holds a wildcard, which no resolver matches: names are "
                "taken as written, so list each host name",
                "2: comma-name: a,b holds a comma, which no resolver matches: separate host names "
                "by blanks",
                "2: comma-name: b,c holds a comma, which no resolver matches: separate host names "
                "by blanks",
                "2: non-ascii-name: n\xC3\xA9 holds characters outside ASCII: the resolver needs "
                "its xn-- form",
                "2: duplicate: dup: Windows uses line 1 (1.1.1.1) and never reaches this one "
                "(2.2.2.2)",
                "3: not-utf-8: byte 0xFF at column 3 is not UTF-8: every command but /check "
                "refuses this file until it is saved as UTF-8",
                "3: control-character: control character U+0002 at column 1",
                "3: not-an-entry: neither blank, a comment nor an entry: the resolver ignores this "
                "line",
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

// Checked by two threads, each taking half of the lines, a text gives the findings of one walk:
// duplicates whose first listing is in the other half, in either address family, in other
// letter case, twice on one line, among the other findings of their lines. Every prefix of the
// lines is checked, so that the middle falls on each line in turn.
TEST(CheckHostsText, GivesTheSameFindingsWhenEachHalfIsCheckedOnAThreadOfItsOwn) {
  const std::vector<std::string> lines = {
      "# a comment",
      "0.0.0.0 a.example b.example",
      "::1 a.example v6.example",
      "0.0.0.0 c.example C.EXAMPLE c.example",
      "bad line",
      "0.0.0.0 http://d.example/x e.example",
      "10.0.0.1 B.example f.example",
      "::2 V6.EXAMPLE",
      "",
      "0.0.0.0 g.example g.example a.example",
      "999.1.1.1 h.example",
      "0.0.0.0 1 2 3 4 5 6 7 8 9 10",
      "#[quarnel:begin x",
      "0.0.0.0 e.example\x01 caf\xC3\xA9.example",
      "::ffff:1.2.3.4 i.example",
      "0.0.0.0 f.example j\xE9.example A.EXAMPLE",
      "\t0.0.0.0\tk.example # x",
      "::1 a.example v6.example g.example",
      "0.0.0.0 k.example c.example k.example",
      "1.2.3.4 10 l.example",
      "0.0.0.0 m.example",
      "0.0.0.0 M.example m.example",
      "0.0.0.0 b.example B.EXAMPLE",
  };
  // The middle has to fall on a line start whichever break the text uses; a cut between CR and LF
  // would give the second half a blank line that is not there.
  for (const char* line_break : {"\r\n", "\n", "\r"}) {
    std::string text;
    for (const std::string& line : lines) {
      text += line + line_break;
      SCOPED_TRACE(text);
      for (const CheckedFile file : {CheckedFile::kHosts, CheckedFile::kGiven}) {
        // No text reaches SIZE_MAX bytes, so this check stays on one thread, while a limit of 0
        // splits even the shortest text. The two are only compared with each other; the tests
        // above hold the words themselves.
        const Checked one = Check(text, file, SIZE_MAX);
        const Checked two = Check(text, file, 0);
        // Each finding starts with its line number, so this also shows that the second half
        // numbers its lines on from the first.
        EXPECT_EQ(one.findings, two.findings);
        EXPECT_EQ(one.lines, two.lines);
      }
    }
  }
  // The same with the byte-order mark of UTF-16, whose text is converted.
  std::string utf16 = "\xFF\xFE";
  for (const std::string& line : lines) {
    // Each byte becomes a UTF-16 LE unit, low byte first and then a zero. The bytes of \xC3\xA9
    // thus turn into two characters and the stray \xE9 into a valid one, so the findings differ
    // from those above, which does not matter when both sides read the same text.
    for (const char byte : line + "\r\n") utf16 += std::string{byte, '\0'};
  }
  EXPECT_EQ(Check(utf16, CheckedFile::kHosts, SIZE_MAX).findings,
            Check(utf16, CheckedFile::kHosts, 0).findings);
}

// An empty file has no line, but a mark alone makes one empty line. A lone CR ends a line, CR LF
// ends one and not two, and a break at the end opens no further line: "\\r\\n\\n" has two.
TEST(CheckHostsText, CountsTheLinesAsTheyAreRead) {
  EXPECT_EQ(0u, Check("").lines);
  EXPECT_EQ(1u, Check("\xEF\xBB\xBF").lines);
  EXPECT_EQ(2u, Check("a\rb").lines);
  EXPECT_EQ(2u, Check("\r\n\n").lines);
}

}  // namespace
}  // namespace quarnel
