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
    FakeWindows windows;
    windows.SetHosts(c.hosts);
    DisableEntry(u"ads");
    EXPECT_EQ(c.expected, windows.Hosts());
  }
}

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
    EnableEntry(u"ADS");
    EXPECT_EQ(c.expected, windows.Hosts());
  }
}

TEST(EntryToggles, OffThenOnGivesBackTheFileByteForByte) {
  const std::string kHosts =
      "# mine\r\n127.0.0.1 localhost\r\n  0.0.0.0\tads.example # blocked\r\n"
      "::1 ads.example\r\n10.0.0.1 other ads.example\r\n";
  FakeWindows windows;
  windows.SetHosts(kHosts, kAttributeReadOnly);
  DisableEntry(u"ads.example");
  EXPECT_EQ(
      "# mine\r\n127.0.0.1 localhost\r\n#   0.0.0.0\tads.example # blocked\r\n"
      "# ::1 ads.example\r\n10.0.0.1 other ads.example\r\n",
      windows.Hosts());
  EnableEntry(u"ads.example");
  EXPECT_EQ(kHosts, windows.Hosts());
  EXPECT_EQ(kAttributeReadOnly, windows.fake.FindFile(test::kFakeHostsPath)->attributes);
}

TEST(EnableEntry, AnActiveEntryOfTheNameEnablesNothing) {
  const std::string kError =
      "EEntryActive: An entry of \"ads\" is active in "
      "\"C:\\Windows\\System32\\drivers\\etc\\hosts\"; nothing was enabled";
  for (const std::string hosts : {"# 0.0.0.0 ads\r\n1.1.1.1 ads\r\n", "1.1.1.1 ADS\r\n#0.0.0.0 ads\r\n"}) {
    SCOPED_TRACE(hosts);
    FakeWindows windows;
    windows.SetHosts(hosts);
    EXPECT_EQ(kError, ReportOf([] { EnableEntry(u"ads"); }));
    EXPECT_EQ(hosts, windows.Hosts());
    EXPECT_TRUE(windows.fake.replacements_begun.empty());
  }
}

TEST(EntryToggles, NothingToSwitchWritesNothingAndNoFileIsAnError) {
  FakeWindows windows;
  windows.SetHosts("# mine\r\n0.0.0.0 other\r\n");
  DisableEntry(u"ads");
  EnableEntry(u"ads");
  EXPECT_TRUE(windows.fake.replacements_begun.empty());
  FakeWindows without_hosts;
  const std::string kMissing =
      "EFOpenError: Cannot open file \"C:\\Windows\\System32\\drivers\\etc\\hosts\". The system "
      "cannot find the file specified";
  EXPECT_EQ(kMissing, ReportOf([] { DisableEntry(u"ads"); }));
  EXPECT_EQ(kMissing, ReportOf([] { EnableEntry(u"ads"); }));
}

}  // namespace
}  // namespace quarnel
