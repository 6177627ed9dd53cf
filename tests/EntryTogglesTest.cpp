// Entries switched off and on: /d comments them out, /e takes them back, byte for byte.
#include <gtest/gtest.h>

#include "FakeWindows.h"
#include "hosts/EntryToggles.h"

namespace quarnel {
namespace {

using test::FakeWindows;
using test::ReportOf;

TEST(DisableEntry, CommentsOutEveryEntryOfTheFirstNameAndNothingElse) {
  struct Case {
    const char* why;
    std::string hosts, expected;
  };
  // The last case goes in without a line break and comes out with "\r\n". Byte-for-byte recovery
  // therefore holds only for files whose lines already end that way.
  const Case cases[] = {
      {"every entry of the name, in any letter case",
       "0.0.0.0 ads\r\n# note\r\n1.1.1.1 ADS # old\r\n",
       "# 0.0.0.0 ads\r\n# note\r\n# 1.1.1.1 ADS # old\r\n"},
      {"indent and tab stay behind the mark", "  0.0.0.0\tads\r\n", "#   0.0.0.0\tads\r\n"},
      {"an alias is not the first name", "0.0.0.0 other ads\r\n", "0.0.0.0 other ads\r\n"},
      {"a commented-out entry stays as it is", "# 0.0.0.0 ads\r\n", "# 0.0.0.0 ads\r\n"},
      {"a last line without a break", "0.0.0.0 ads", "# 0.0.0.0 ads\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Each case builds its own fake, so neither the file nor HostsPath carries over from the case
    // before.
    FakeWindows windows;
    windows.SetHosts(c.hosts);
    DisableEntry(u"ads");
    EXPECT_EQ(c.expected, windows.Hosts());
  }
}

// A line qualifies only if "#" is its very first byte and an entry for the name follows. Prose
// such as "# ads are blocked" stays a comment.
TEST(EnableEntry, TakesBackAMarkAndAtMostOneBlank) {
  struct Case {
    const char* why;
    std::string hosts, expected;
  };
  const Case cases[] = {
      {"mark and space", "# 0.0.0.0 ads\r\n", "0.0.0.0 ads\r\n"},
      {"mark alone", "#0.0.0.0 ads\r\n", "0.0.0.0 ads\r\n"},
      {"mark and tab", "#\t0.0.0.0 ads # why\r\n", "0.0.0.0 ads # why\r\n"},
      {"a blank more stays with the line", "#  0.0.0.0 ads\r\n", " 0.0.0.0 ads\r\n"},
      {"two marks are no commented-out entry", "## 0.0.0.0 ads\r\n", "## 0.0.0.0 ads\r\n"},
      {"another name", "# 0.0.0.0 other\r\n", "# 0.0.0.0 other\r\n"},
      {"a comment that is no entry", "# ads are blocked\r\n", "# ads are blocked\r\n"},
      {"the mark not first", " # 0.0.0.0 ads\r\n", " # 0.0.0.0 ads\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    FakeWindows windows;
    windows.SetHosts(c.hosts);
    // The name is given in capitals while the files hold "ads", so every case that changes also
    // depends on matching in any letter case.
    EnableEntry(u"ADS");
    EXPECT_EQ(c.expected, windows.Hosts());
  }
}

// The round trip works because the two edits are exact opposites: "# " goes on, then the mark and
// one blank come off.
TEST(EntryToggles, OffThenOnGivesBackTheFileByteForByte) {
  // Duplicates included; no line maps the name as an alias, which would leave it active.
  const std::string kHosts =
      "# mine\r\n127.0.0.1 localhost\r\n  0.0.0.0\tads.example # blocked\r\n"
      "::1 ads.example\r\n10.0.0.1 ads.example.org\r\n::1 ads.example\r\n";
  FakeWindows windows;
  // The file is read-only, a state in which WriteFileBytes refuses its target with EFCreateError.
  // The toggles must change it all the same and leave that attribute set.
  windows.SetHosts(kHosts, kAttributeReadOnly);
  DisableEntry(u"ads.example");
  // Both identical "::1" lines get the mark, while "ads.example.org" stays active: names are
  // compared whole, not by their beginning.
  EXPECT_EQ(
      "# mine\r\n127.0.0.1 localhost\r\n#   0.0.0.0\tads.example # blocked\r\n"
      "# ::1 ads.example\r\n10.0.0.1 ads.example.org\r\n# ::1 ads.example\r\n",
      windows.Hosts());
  // This call succeeds because DisableEntry left no active line that maps the name. One left over
  // would end it with EEntryActive.
  EnableEntry(u"ads.example");
  EXPECT_EQ(kHosts, windows.Hosts());
  EXPECT_EQ(kAttributeReadOnly, windows.fake.FindFile(test::kFakeHostsPath)->attributes);
}

TEST(EnableEntry, EnablesTheDisabledEntriesOfANameThatNoEntryMaps) {
  // What the file holds after `/e ads`; an empty `expected` for EEntryActive, with the file as
  // it was and nothing begun.
  struct Case {
    const char* why;
    std::string hosts, expected;
  };
  const Case cases[] = {
      {"an active entry after", "# 0.0.0.0 ads\r\n1.1.1.1 ads\r\n", ""},
      {"an active entry before, in other letter case", "1.1.1.1 ADS\r\n#0.0.0.0 ads\r\n", ""},
      {"an alias is active", "1.1.1.1 web ads\r\n# 2.2.2.2 ads\r\n", ""},
      {"the other address family is active", "::1 ads\r\n# 0.0.0.0 ads\r\n", ""},
      {"the ninth name is read", "1.1.1.1 a b c d e f g h ads\r\n# 0.0.0.0 ads\r\n", ""},
      {"the tenth name is not read", "1.1.1.1 a b c d e f g h i ads\r\n# 0.0.0.0 ads\r\n",
       "1.1.1.1 a b c d e f g h i ads\r\n0.0.0.0 ads\r\n"},
      {"the resolver ignores an address that is none", "999.1.1.1 ads\r\n# 2.2.2.2 ads\r\n",
       "999.1.1.1 ads\r\n2.2.2.2 ads\r\n"},
      {"a name in a comment maps nothing", "1.1.1.1 web # ads\r\n# 2.2.2.2 ads\r\n",
       "1.1.1.1 web # ads\r\n2.2.2.2 ads\r\n"},
      {"two disabled lines, an alias stays disabled",
       "# 1.1.1.1 ads\r\n# 2.2.2.2 web ads\r\n#\t3.3.3.3 ads # old\r\n",
       "1.1.1.1 ads\r\n# 2.2.2.2 web ads\r\n3.3.3.3 ads # old\r\n"},
      {"the edits' address check alone for the disabled line", "# 999.1.1.1 ads\r\n",
       "999.1.1.1 ads\r\n"},
      {"any comment of that shape", "#    10.0.0.1 ads was the old server\r\n",
       "   10.0.0.1 ads was the old server\r\n"},
      {"active with nothing disabled", "1.1.1.1 ads\r\n", "1.1.1.1 ads\r\n"},
      {"active, disabled only as an alias", "1.1.1.1 ads\r\n# 2.2.2.2 web ads\r\n",
       "1.1.1.1 ads\r\n# 2.2.2.2 web ads\r\n"},
      {"active with nothing disabled, written in the written form", "1.1.1.1 ads\n",
       "1.1.1.1 ads\r\n"},
  };
  const std::string kError =
      "EEntryActive: An entry of \"ads\" is active in "
      "\"C:\\Windows\\System32\\drivers\\etc\\hosts\"; nothing was enabled";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    FakeWindows windows;
    windows.SetHosts(c.hosts);
    // "<no error>" is what ReportOf returns when nothing is thrown. As an empty `expected` selects
    // the error, this table cannot express a run that succeeds and leaves an empty file.
    EXPECT_EQ(c.expected.empty() ? kError : "<no error>", ReportOf([] { EnableEntry(u"ads"); }));
    EXPECT_EQ(c.expected.empty() ? c.hosts : c.expected, windows.Hosts());
    // The same bytes again are not written, and a refusal begins nothing.
    EXPECT_EQ(windows.Hosts() == c.hosts, windows.fake.replacements_begun.empty());
  }
}

TEST(EntryToggles, NothingToSwitchWritesNothingAndNoFileIsAnError) {
  FakeWindows windows;
  windows.SetHosts("# mine\r\n0.0.0.0 other\r\n");
  DisableEntry(u"ads");
  EnableEntry(u"ads");
  // One check covers both calls, since the list would keep a replacement begun by either.
  EXPECT_TRUE(windows.fake.replacements_begun.empty());
  // This second fake takes over while the first still exists, and is destroyed before it. Its
  // folder is there but the file is not, so the report says that the file, not the path, cannot be
  // found.
  FakeWindows without_hosts;
  const std::string kMissing =
      "EFOpenError: Cannot open file \"C:\\Windows\\System32\\drivers\\etc\\hosts\". The system "
      "cannot find the file specified";
  EXPECT_EQ(kMissing, ReportOf([] { DisableEntry(u"ads"); }));
  EXPECT_EQ(kMissing, ReportOf([] { EnableEntry(u"ads"); }));
}

}  // namespace
}  // namespace quarnel
