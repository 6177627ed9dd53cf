// Backup and restore against the fake: what is read, what is written, and what a failure leaves.
#include <gtest/gtest.h>

#include <optional>

#include "FakeWindows.h"
#include "hosts/HostsPath.h"
#include "maintenance/BackupRestore.h"
#include "model/RowByRowModel.h"

namespace quarnel {
namespace {

using test::ReportOf;
// A reference to the path that the fake uses for HOSTS, so the tests here and the fake can't drift
// apart.
const std::u16string& kHosts = test::kFakeHostsPath;

// GoogleTest builds a new fixture object for each test, so files, recorded pauses and armed
// failures start afresh every time.
class BackupRestoreTest : public ::testing::Test {
 protected:
  test::FakeWindows windows_;
  // Refers into `windows_` and must stay declared after it, since members are initialized in order
  // of declaration.
  FakePlatform& fake_ = windows_.fake;
};

// The source has to be opened before anything is prepared for the target. Otherwise a backup that
// can't succeed would still pause and leave the empty folders New1 and New2 behind.
TEST_F(BackupRestoreTest, BackupWithoutHostsFileCreatesNothingAndDoesNotPause) {
  EXPECT_EQ(
      "EFOpenError: Cannot open file \"C:\\Windows\\System32\\drivers\\etc\\hosts\". The "
      "system cannot find the file specified",
      ReportOf([] { BackupHosts(u"C:\\New1\\New2\\hosts.bak"); }));
  EXPECT_TRUE(fake_.sleeps.empty());
  EXPECT_TRUE(fake_.created_directories.empty());
  EXPECT_EQ(nullptr, fake_.FindFile(u"C:\\New1\\New2\\hosts.bak"));
}

// Source and target are the same file here, so all lines must be read before the target is
// replaced. The lone CR counts as a line break, and the last line gains the ending it lacked:
// "a\nb\rc" becomes three lines ending in CR LF.
TEST_F(BackupRestoreTest, BackupOntoTheHostsFileRewritesItsOwnLinesUnlessProtected) {
  fake_.AddFile(kHosts, "a\nb\rc");
  BackupHosts(kHosts);
  EXPECT_EQ("a\r\nb\r\nc\r\n", fake_.FindFile(kHosts)->bytes);

  // Puts a read-only file in place of the one just rewritten. Reading it still works, so the
  // failure comes from the writing side.
  fake_.AddFile(kHosts, "a\nb", kAttributeReadOnly);
  EXPECT_EQ(
      "EFCreateError: Cannot create file \"C:\\Windows\\System32\\drivers\\etc\\hosts\". Access is "
      "denied",
      ReportOf([] { BackupHosts(kHosts); }));
  EXPECT_EQ("a\nb", fake_.FindFile(kHosts)->bytes);
}

// The failure strikes after the new text has been read and writing has begun. That the old line
// survives whole shows that the new text does not go straight over the old.
TEST_F(BackupRestoreTest, RestoreThatFailsWhileWritingLeavesTheHostsFileAsItWas) {
  fake_.AddFile(kHosts, "0.0.0.0 keep\r\n");
  fake_.AddFile(u"C:\\b.bak", "1.2.3.4 new\r\n");
  // Arms a single failure for the next write; it has to be set after the files are in place and
  // before the restore.
  fake_.FailNext(FileStep::kWrite, kErrorDiskFull);
  EXPECT_EQ(
      "EInOutError: Cannot write file \"C:\\Windows\\System32\\drivers\\etc\\hosts\". There is not "
      "enough space on the disk",
      ReportOf([] { RestoreHosts(u"C:\\b.bak"); }));
  EXPECT_EQ("0.0.0.0 keep\r\n", fake_.FindFile(kHosts)->bytes);
}

// The HOSTS file is walked as it is, keeping the lines that it shares with the new text; what is
// written is the new text's lines all the same, and nothing where those are the bytes there.
TEST(Restore, WritesTheNewLinesOverWhateverTheHostsFileHolds) {
  struct Case {
    const char* why;
    std::optional<std::string> hosts;  // none: no HOSTS file
    std::string source;
    bool written;
  };
  // Many times longer than the blocks in which the HOSTS file is compared as it is read.
  std::string lines;
  for (int i = 0; i < 20; ++i) lines += "0.0.0.0 host" + std::to_string(i) + "\r\n";
  const Case cases[] = {
      {"the very bytes, in many blocks", lines, lines, false},
      {"one byte other, in the last block", lines.substr(0, lines.size() - 3) + "x\r\n", lines,
       true},
      {"the text and a line more", lines + "z\r\n", lines, true},
      {"the text short of its last line", lines.substr(0, lines.size() - 16), lines, true},
      {"the text short of its last break", lines.substr(0, lines.size() - 2), lines, true},
      {"both empty", "", "", false},
      {"the very bytes", "a\r\nb\r\n", "a\r\nb\r\n", false},
      {"the same lines from another form", "a\r\nb\r\n", "a\nb", false},
      {"the same lines in another form", "a\nb\n", "a\r\nb\r\n", true},
      {"a line in the middle", "a\r\nx\r\nc\r\n", "a\r\nb\r\nc\r\n", true},
      {"lines shared at both ends", "a\r\nb\r\nc\r\n", "a\r\nc\r\n", true},
      {"UTF-16", std::string("\xFF\xFE\x61\0\r\0\n\0", 8), "a\r\n", true},
      {"a byte-order mark", "\xEF\xBB\xBF\x61\r\n", "a\r\n", true},
      {"ill-formed UTF-8", "a\r\n\xFF\r\n", "a\r\n", true},
      {"ill-formed UTF-8 read as the very character restored", "\xFF\r\n", "\xEF\xBF\xBD\r\n",
       true},
      {"no HOSTS file", std::nullopt, "a\r\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    test::FakeWindows windows;
    if (c.hosts) windows.SetHosts(*c.hosts);
    windows.fake.AddFile(u"C:\\b.bak", c.source);
    RestoreHosts(u"C:\\b.bak");
    EXPECT_EQ(test::ModelTextCopy(c.source), windows.Hosts());
    EXPECT_EQ(c.written, !windows.fake.replacements_begun.empty());
  }
}

// Unlike a backup, a restore does not create missing folders for its target, and it fails without
// pausing.
TEST_F(BackupRestoreTest, RestoreCreatesNoDirectoryForTheHostsFile) {
  // A Windows folder without the HOSTS file's folder.
  SetHostsPath(u"C:\\Gone\\System32\\drivers\\etc\\hosts");
  fake_.AddFile(u"C:\\b.bak", "1.2.3.4 new\r\n");
  const std::string cannot_create =
      "EFCreateError: Cannot create file \"C:\\Gone\\System32\\drivers\\etc\\hosts\". The system "
      "cannot find the path specified";
  EXPECT_EQ(cannot_create, ReportOf([] { RestoreHosts(u"C:\\b.bak"); }));
  // An empty source path ends in the same error, so neither way of calling creates the folder.
  EXPECT_EQ(cannot_create, ReportOf([] { RestoreHosts(u""); }));
  EXPECT_TRUE(fake_.created_directories.empty());
  EXPECT_TRUE(fake_.sleeps.empty());
}

}  // namespace
}  // namespace quarnel
