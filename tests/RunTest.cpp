// A whole run against the fake, on what only the fake shows: faults at the platform's calls, the
// attribute changes asked for, the edit lock and its wait, what killed runs left, the resolver's
// folder, and outputs that fail. The output and exit codes of runs that go well are the end-to-end
// cases' (tests/end-to-end/).
#include <gtest/gtest.h>

#include "FakeWindows.h"
#include "cli/Run.h"
#include "text/Utf.h"

namespace quarnel {
namespace {

using test::FakeWindows;
using test::ReportOf;

class RunTest : public ::testing::Test {
 protected:
  int RunWith(const std::u16string& arguments) {
    windows_.fake.command_line = u"quarnel.exe " + arguments;
    return quarnel::Run();
  }
  FakeWindows windows_;
};

TEST_F(RunTest, FailedEditLeavesTheFileAndItsProtection) {
  windows_.SetHosts("1.1.1.1 ads\r\n", kAttributeReadOnly);
  windows_.fake.FailNext(FileStep::kWrite, kErrorDiskFull);
  EXPECT_EQ(kExitError, RunWith(u"/r ads"));
  EXPECT_EQ(
      "Removing entry from HOSTS file...\r\nEInOutError: Cannot write file "
      "\"C:\\Windows\\System32\\drivers\\etc\\hosts\". There is not enough space on the disk\r\n",
      windows_.fake.output);
  EXPECT_EQ("1.1.1.1 ads\r\n", windows_.Hosts());
  EXPECT_EQ(kAttributeReadOnly, windows_.fake.FindFile(test::kFakeHostsPath)->attributes);
}

// A run stopped at any moment must find the file with its old or its new attributes: the edits
// give the new file the whole set before it takes the old one's place, and never lift it.
TEST_F(RunTest, EditsNeverLiftProtectionAndProtectedFilesStayRefusedElsewhere) {
  const uint32_t protective = kProtectiveAttributes | kAttributeArchive;
  struct Case {
    const char16_t* arguments;
    int exit_code;
    const char* hosts;
  };
  const Case cases[] = {
      {u"/a 0.0.0.0 new", kExitSuccess, "1.1.1.1 ads\r\n0.0.0.0 new\r\n"},
      {u"/r ads", kExitSuccess, ""},
      {u"/am C:\\work\\list.txt", kExitSuccess, "1.1.1.1 ads\r\n0.0.0.0 listed\r\n"},
      {u"/rm C:\\work\\list.txt", kExitSuccess, "1.1.1.1 ads\r\n"},
      {u"/rip 1.1.1.1 2.2.2.2", kExitError, "1.1.1.1 ads\r\n"},
      {u"/b C:\\Windows\\System32\\drivers\\etc\\hosts", kExitError, "1.1.1.1 ads\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.arguments));
    windows_.SetHosts("1.1.1.1 ads\r\n", protective);
    windows_.SetEntryFile("0.0.0.0 listed\r\n");
    windows_.fake.attribute_changes.clear();
    windows_.fake.output.clear();
    EXPECT_EQ(c.exit_code, RunWith(c.arguments));
    EXPECT_EQ(c.hosts, windows_.Hosts());
    EXPECT_EQ(protective, windows_.fake.FindFile(test::kFakeHostsPath)->attributes);
    EXPECT_TRUE(windows_.fake.attribute_changes.empty());
    if (c.exit_code == kExitError) {
      EXPECT_NE(std::string::npos,
                windows_.fake.output.find("\r\nEFCreateError: Cannot create file "
                                          "\"C:\\Windows\\System32\\drivers\\etc\\hosts\". "
                                          "Access is denied\r\n"));
    }
  }
}

TEST_F(RunTest, FailureToGiveTheNewFileItsAttributesIsAnError) {
  windows_.SetHosts("1.1.1.1 ads\r\n", kAttributeReadOnly);
  windows_.fake.FailNext(FileStep::kAttributes, kErrorAccessDenied);
  EXPECT_EQ(kExitError, RunWith(u"/a 0.0.0.0 new"));
  EXPECT_EQ(
      "Adding entry to HOSTS file...\r\nEInOutError: Cannot write file "
      "\"C:\\Windows\\System32\\drivers\\etc\\hosts\". Access is denied\r\n",
      windows_.fake.output);
  EXPECT_EQ("1.1.1.1 ads\r\n", windows_.Hosts());
  EXPECT_EQ(kAttributeReadOnly, windows_.fake.FindFile(test::kFakeHostsPath)->attributes);
}

TEST_F(RunTest, CommandsHoldTheEditLockAndGiveUpAfterItsWait) {
  windows_.SetHosts("1.1.1.1 ads\r\n");
  EXPECT_EQ(kExitSuccess, RunWith(u"/a 0.0.0.0 new"));
  EXPECT_EQ(u"", windows_.fake.edit_lock);
  EXPECT_EQ(30000u, windows_.fake.edit_lock_wait);

  windows_.fake.edit_lock_error = kErrorSharingViolation;
  windows_.fake.output.clear();
  EXPECT_EQ(kExitError, RunWith(u"/r ads"));
  EXPECT_EQ(
      "Removing entry from HOSTS file...\r\nEFOpenError: Cannot open file "
      "\"C:\\Windows\\System32\\drivers\\etc\\hosts\". The process cannot access the file "
      "because it is being used by another process\r\n",
      windows_.fake.output);
  EXPECT_EQ("1.1.1.1 ads\r\n0.0.0.0 new\r\n", windows_.Hosts());
}

TEST_F(RunTest, FlushTakesNoLockAndWaitsForNoRun) {
  windows_.fake.edit_lock_error = kErrorSharingViolation;
  EXPECT_EQ(kExitSuccess, RunWith(u"/fdns"));
  EXPECT_EQ("", windows_.fake.output);
  EXPECT_EQ(0u, windows_.fake.edit_lock_wait);
}

TEST(RunSweep, EveryCommandLeavesUsersFilesAndSweepsWhatKilledRunsLeft) {
  const std::u16string etc = u"C:\\Windows\\System32\\drivers\\etc\\";
  const std::u16string backups = u"D:\\backups\\";
  const std::u16string commands[] = {
      u"/a 0.0.0.0 new",        u"/r ads",         u"/am C:\\work\\list.txt",
      u"/rm C:\\work\\list.txt", u"/rip 1.1.1.1 2.2.2.2", u"/res",
      u"/b " + etc + u"hosts.bak", u"/b D:\\backups\\hosts.bak", u"/attr a",
      u"/fdns"};
  for (const std::u16string& command : commands) {
    SCOPED_TRACE(ToUtf8(command));
    FakeWindows windows;
    windows.SetHosts("1.1.1.1 ads\r\n");
    windows.SetEntryFile("0.0.0.0 listed\r\n");
    windows.fake.AddDirectory(u"D:\\backups");
    // A user's backup of a near shape beside the HOSTS file and beside a backup.
    const std::u16string users[] = {etc + u"hosts.quarnel-backup", etc + u"hosts.quarnel-tmp",
                                    etc + u"hosts.bak.quarnel-1234567890ab.tmp",
                                    backups + u"hosts.bak.quarnel-backup"};
    for (const std::u16string& path : users) windows.fake.AddFile(path, "mine");
    // What killed runs left: only a command that holds the lock and writes beside it sweeps.
    const std::u16string left_by_hosts = etc + NewTemporaryFileName(u"hosts");
    const std::u16string left_by_backup = backups + NewTemporaryFileName(u"hosts.bak");
    windows.fake.AddFile(left_by_hosts, "left");
    windows.fake.AddFile(left_by_backup, "left");
    windows.fake.command_line = u"quarnel.exe " + command;
    EXPECT_EQ(kExitSuccess, quarnel::Run()) << windows.fake.output;
    for (const std::u16string& path : users) {
      ASSERT_NE(nullptr, windows.fake.FindFile(path)) << ToUtf8(path);
      EXPECT_EQ("mine", windows.fake.FindFile(path)->bytes);
    }
    const bool locks = command != u"/fdns";
    EXPECT_EQ(!locks, windows.fake.FindFile(left_by_hosts) != nullptr);
    EXPECT_EQ(command.ends_with(u"D:\\backups\\hosts.bak"),
              windows.fake.FindFile(left_by_backup) == nullptr);
  }
}

TEST(RunConverges, AnEditThatChangesNoByteWritesNothing) {
  const std::string kHosts = "# mine\r\n127.0.0.1 localhost\r\n0.0.0.0 ads.example\r\n";
  struct Case {
    const char* why;
    std::u16string command;
    std::string hosts;
    uint32_t attributes;
    bool written;
  };
  const Case cases[] = {
      {"/a of the entry as it stands", u"/a 0.0.0.0 ads.example", kHosts, kAttributeArchive, false},
      {"/r of a name not there", u"/r other.example", kHosts, kAttributeArchive, false},
      {"/am of entries as they stand", u"/am C:\\work\\list.txt", kHosts, kAttributeArchive,
       false},
      {"/rm of names not there", u"/rm C:\\work\\absent.txt", kHosts, kAttributeArchive, false},
      // A protected file is no longer refused where nothing is to be written.
      {"/rip of an address not there", u"/rip 10.9.9.9 10.8.8.8", kHosts, kAttributeReadOnly,
       false},
      {"/res of the text there", u"/res C:\\work\\same.txt", kHosts, kAttributeArchive, false},
      {"/a of the entry in another letter case", u"/a 0.0.0.0 ADS.example", kHosts,
       kAttributeArchive, true},
      {"/r of the last line", u"/r ads.example", kHosts, kAttributeArchive, true},
      {"line breaks other than CR LF", u"/r other.example", "# mine\n127.0.0.1 localhost\n",
       kAttributeArchive, true},
      {"a byte-order mark", u"/r other.example", "\xEF\xBB\xBF# mine\r\n", kAttributeArchive,
       true},
      {"no line break at the end", u"/r other.example", "# mine", kAttributeArchive, true},
      {"UTF-16", u"/r other.example", std::string("\xFF\xFE#\0\r\0\n\0", 8), kAttributeArchive,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    FakeWindows windows;
    windows.SetHosts(c.hosts, c.attributes);
    windows.SetEntryFile("0.0.0.0 ads.example\r\n");
    windows.fake.AddFile(u"C:\\work\\absent.txt", "absent.example\r\n");
    windows.fake.AddFile(u"C:\\work\\same.txt", kHosts);
    windows.fake.command_line = u"quarnel.exe " + c.command;
    EXPECT_EQ(kExitSuccess, quarnel::Run()) << windows.fake.output;
    EXPECT_TRUE(windows.fake.output.ends_with("Done.\r\n")) << windows.fake.output;
    EXPECT_EQ(c.written, !windows.fake.replacements_begun.empty());
    if (!c.written) {
      EXPECT_EQ(c.hosts, windows.Hosts());
    }
  }
}

TEST(RunConverges, AttributesAsAskedAreLeftAlone) {
  FakeWindows windows;
  windows.SetHosts("x", kAttributeReadOnly);
  windows.fake.command_line = u"quarnel.exe /attr r";
  EXPECT_EQ(kExitSuccess, quarnel::Run());
  EXPECT_EQ("Changing Attributes for HOSTS file...\r\nDone.\r\n", windows.fake.output);
  EXPECT_TRUE(windows.fake.attribute_changes.empty());
}

TEST_F(RunTest, EditKeepsTheProtectionOfTheFileALinkLeadsTo) {
  windows_.fake.AddFile(u"D:\\real\\hosts", "1.1.1.1 ads\r\n", kAttributeReadOnly);
  windows_.fake.AddLink(test::kFakeHostsPath, u"D:\\real\\hosts");
  EXPECT_EQ(kExitSuccess, RunWith(u"/a 0.0.0.0 ads"));
  const FakePlatform::File* real = windows_.fake.FindFile(u"D:\\real\\hosts");
  EXPECT_EQ("0.0.0.0 ads\r\n", real->bytes);
  EXPECT_EQ(kAttributeReadOnly, real->attributes);
  EXPECT_EQ(1u, windows_.fake.links.size());
}

TEST_F(RunTest, HostsPathFollowsTheResolversFolderWhereItExists) {
  struct Case {
    const char* why;
    std::u16string folder;
    std::u16string hosts;
  };
  const Case cases[] = {
      {"moved", u"D:\\Etc", u"D:\\Etc\\hosts"},
      {"ending in a backslash", u"D:\\Etc\\", u"D:\\Etc\\hosts"},
      {"a folder that does not exist", u"D:\\Gone", test::kFakeHostsPath},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    FakeWindows windows;
    windows.fake.AddDirectory(u"D:\\Etc");
    windows.fake.resolver_data_folder = c.folder;
    windows.fake.command_line = u"quarnel.exe /a 1.2.3.4 x";
    EXPECT_EQ(kExitSuccess, quarnel::Run());
    ASSERT_NE(nullptr, windows.fake.FindFile(c.hosts));
    EXPECT_TRUE(windows.fake.FindFile(c.hosts)->bytes.ends_with("1.2.3.4 x\r\n"));
  }
}

TEST_F(RunTest, FailedConsoleLineStopsTheCommandBeforeItsOperation) {
  windows_.SetHosts("1.1.1.1 ads\r\n", kAttributeReadOnly);
  windows_.fake.output_kind = OutputKind::kConsole;
  windows_.fake.output_error = kErrorBrokenPipe;
  // The error line cannot be written either, so the error escapes the run.
  EXPECT_EQ("EInOutError: I/O error 109", ReportOf([&] { RunWith(u"/r ads"); }));
  EXPECT_EQ("1.1.1.1 ads\r\n", windows_.Hosts());
  EXPECT_EQ(kAttributeReadOnly, windows_.fake.FindFile(test::kFakeHostsPath)->attributes);
}

TEST_F(RunTest, AFullBufferThatCannotBeWrittenStopsTheCommandAfterThatLine) {
  windows_.SetHosts("1.1.1.1 ads\r\n");
  windows_.fake.output_error = kErrorBrokenPipe;
  std::u16string long_address;
  while (long_address.size() < 200) long_address += u"1:";
  long_address += u"1";
  // The progress line alone fills the buffer; its write fails, and the error line that reports
  // it waits in the buffer for the last flush, which fails silently.
  EXPECT_EQ(kExitError, RunWith(u"/rip 1.1.1.1 " + long_address));
  EXPECT_EQ("1.1.1.1 ads\r\n", windows_.Hosts());
  EXPECT_EQ("", windows_.fake.error_output);
}

TEST_F(RunTest, OutputOfNoKnownKindIsIoError105) {
  windows_.fake.output_kind = OutputKind::kUnknown;
  EXPECT_EQ("EInOutError: I/O error 105", ReportOf([&] { RunWith(u"/r ads"); }));
}

}  // namespace
}  // namespace quarnel
