// AddEntry and RemoveEntry on whole files.
#include <gtest/gtest.h>

#include <functional>

#include "FakeWindows.h"
#include "files/Errors.h"
#include "hosts/DefaultHosts.h"
#include "hosts/EntryFileEdits.h"
#include "hosts/SingleEntryEdits.h"

namespace quarnel {
namespace {

using test::FakeWindows;
using test::ReportOf;

// Runs the single-entry edits on an in-memory Windows and compares the whole HOSTS file
// afterwards, so a line lost or altered by mistake shows as well as the one meant. The edits take
// no platform argument, so each test puts its FakeWindows in place before it calls them. Faults
// are set on the fake before the edit, and ReportOf turns the error raised into the text compared.
// The tests of failures then look at the file too, which must be as it was.
TEST(AddEntry, PlacesTheEntryByTheFirstHostName) {
  struct Case {
    const char* why;
    std::string before;
    std::u16string address, host;
    std::string after;
  };
  const Case cases[] = {
      {"first match rewritten, later ones in other case dropped",
       "# top\n  1.1.1.1 ADS x # c\n2.2.2.2 keep\n3.3.3.3 Ads\n4.4.4.4 aDs\n", u"0.0.0.0", u"ads",
       "# top\r\n0.0.0.0 ads\r\n2.2.2.2 keep\r\n"},
      {"same address is still rewritten short", "0.0.0.0  ads # c\n", u"0.0.0.0", u"ads",
       "0.0.0.0 ads\r\n"},
      {"commented-out line stays, entry appended", "# 1.1.1.1 ads\n", u"::1", u"ads",
       "# 1.1.1.1 ads\r\n::1 ads\r\n"},
      {"second host name does not count", "1.1.1.1 other ads\n", u"0.0.0.0", u"ads",
       "1.1.1.1 other ads\r\n0.0.0.0 ads\r\n"},
      {"empty file", "", u"0.0.0.0", u"ads", "0.0.0.0 ads\r\n"},
      {"non-ASCII case differs", "1.1.1.1 \xC3\x84rger\n", u"0.0.0.0", u"\u00E4rger",
       "1.1.1.1 \xC3\x84rger\r\n0.0.0.0 \xC3\xA4rger\r\n"},
      {"host with a blank never matches", "1.1.1.1 a\n", u"0.0.0.0", u"a b",
       "1.1.1.1 a\r\n0.0.0.0 a b\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    FakeWindows windows;
    windows.SetHosts(c.before);
    AddEntry(c.address, c.host);
    EXPECT_EQ(c.after, windows.Hosts());
  }
}

TEST(AddEntry, MissingHostsFileStartsFromTheDefaultText) {
  FakeWindows windows;
  AddEntry(u"0.0.0.0", u"ads");
  // Plain joining is right only because the default text ends with its own line break.
  EXPECT_EQ(std::string(DefaultHostsText()) + "0.0.0.0 ads\r\n", windows.Hosts());
}

// Starting from the default text is right only when there is no file. With any other error a HOSTS
// file may well exist, and the edit would put the default text in its place, so it must fail
// instead.
TEST(HostsFileExists, OnlyNotFoundMeansNoHostsFile) {
  const std::string kCannotOpenHosts =
      "EFOpenError: Cannot open file \"C:\\Windows\\System32\\drivers\\etc\\hosts\". ";
  const std::string kHosts = "1.1.1.1 a\r\n";
  const std::function<void()> edits[] = {[] { AddEntry(u"0.0.0.0", u"ads"); },
                                         [] { AddEntriesFromFile(test::kFakeEntryFilePath); }};
  for (const auto& edit : edits) {
    for (const uint32_t code : {kErrorFileNotFound, kErrorPathNotFound}) {
      SCOPED_TRACE(code);
      // A fresh Windows for each code, so that the file one round makes is not there for the next.
      FakeWindows windows;
      windows.SetEntryFile("0.0.0.0 ads\n");
      windows.fake.attribute_errors[test::kFakeHostsPath] = code;
      edit();
      EXPECT_EQ(0u, windows.Hosts().find("# Copyright")) << "started from the default text";
    }
    for (const uint32_t code : {kErrorAccessDenied, kErrorNotReady, kErrorBadNetPath}) {
      SCOPED_TRACE(code);
      FakeWindows windows;
      windows.SetEntryFile("0.0.0.0 ads\n");
      windows.SetHosts(kHosts);
      windows.fake.attribute_errors[test::kFakeHostsPath] = code;
      const std::string report = ReportOf(edit);
      EXPECT_EQ(0u, report.find(kCannotOpenHosts)) << report;
      // The report must be longer than the prefix, as the find above would also accept one that
      // ends before the reason.
      EXPECT_LT(kCannotOpenHosts.size(), report.size()) << "the system's reason follows";
      EXPECT_EQ(kHosts, windows.Hosts());
    }
    {
      SCOPED_TRACE("a directory stands where the default file would be made");
      FakeWindows windows;
      windows.SetEntryFile("0.0.0.0 ads\n");
      // The directory does not count as a HOSTS file, so both edits go on to make the default one
      // and fail at creating it, not at opening it.
      windows.fake.AddDirectory(test::kFakeHostsPath);
      EXPECT_EQ(
          "EFCreateError: Cannot create file \"C:\\Windows\\System32\\drivers\\etc\\hosts\". "
          "Access is denied",
          ReportOf(edit));
      // A command that never makes the default file fails as reading a directory fails.
      const std::string read_failure = ReportOf([] { RemoveEntry(u"ads"); });
      EXPECT_EQ(0u, read_failure.find("EFOpenError: Cannot open file")) << read_failure;
    }
  }
}

TEST(AddEntry, WithoutHostsFileAFailedWriteLeavesNoFile) {
  FakeWindows windows;
  windows.fake.FailNext(FileStep::kWrite, kErrorDiskFull);
  EXPECT_EQ(
      "EInOutError: Cannot write file \"C:\\Windows\\System32\\drivers\\etc\\hosts\". There is not "
      "enough space on the disk",
      ReportOf([] { AddEntry(u"0.0.0.0", u"b"); }));
  // Not even the default text may stay behind: the file appears with the new entry or not at all.
  EXPECT_EQ("<missing>", windows.Hosts());
}

TEST(RemoveEntry, RemovesEveryEntryOfTheNameOnly) {
  FakeWindows windows;
  windows.SetHosts("# ads\n0.0.0.0 ads\n1.1.1.1 x ads\n::1 ADS # c\n0.0.0.0 ads.example\n");
  RemoveEntry(u"ads");
  EXPECT_EQ("# ads\r\n1.1.1.1 x ads\r\n0.0.0.0 ads.example\r\n", windows.Hosts());
}

// Removing, unlike adding, never starts from the default text, so a missing file is an error here.
TEST(RemoveEntry, MissingHostsFileIsAnOpenErrorAndCreatesNothing) {
  FakeWindows windows;
  EXPECT_EQ(
      "EFOpenError: Cannot open file \"C:\\Windows\\System32\\drivers\\etc\\hosts\". The system "
      "cannot find the file specified",
      ReportOf([] { RemoveEntry(u"ads"); }));
  EXPECT_EQ("<missing>", windows.Hosts());
}

TEST(AddEntry, FailedWriteLeavesTheOldFile) {
  FakeWindows windows;
  windows.SetHosts("1.1.1.1 a\r\n");
  windows.fake.FailNext(FileStep::kWrite, kErrorDiskFull);
  EXPECT_EQ(
      "EInOutError: Cannot write file \"C:\\Windows\\System32\\drivers\\etc\\hosts\". There is not "
      "enough space on the disk",
      ReportOf([] { AddEntry(u"0.0.0.0", u"b"); }));
  EXPECT_EQ("1.1.1.1 a\r\n", windows.Hosts());
}

}  // namespace
}  // namespace quarnel
