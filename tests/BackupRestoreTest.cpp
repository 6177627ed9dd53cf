// Backup and restore against the fake: what is read, what is written, and what a failure leaves.
#include <gtest/gtest.h>

#include "hosts/Errors.h"
#include "hosts/HostsPath.h"
#include "maintenance/BackupRestore.h"
#include "platform/FakePlatform.h"

namespace quarnel {
namespace {

constexpr char16_t kHosts[] = u"C:\\Windows\\System32\\drivers\\etc\\hosts";

class BackupRestoreTest : public ::testing::Test {
 protected:
  BackupRestoreTest() { SetHostsPath(kHosts); }
  FakePlatform fake_;
  ScopedPlatform scoped_{fake_};
};

TEST_F(BackupRestoreTest, BackupWithoutHostsFileCreatesNothingAndDoesNotPause) {
  try {
    BackupHosts(u"C:\\New1\\New2\\hosts.bak");
    FAIL() << "no error raised";
  } catch (const EFOpenError& error) {
    EXPECT_EQ(
        u"Cannot open file \"C:\\Windows\\System32\\drivers\\etc\\hosts\". The system "
        u"cannot find the path specified",
        error.Message());
  }
  EXPECT_TRUE(fake_.sleeps.empty());
  EXPECT_TRUE(fake_.created_directories.empty());
  EXPECT_EQ(nullptr, fake_.FindFile(u"C:\\New1\\New2\\hosts.bak"));
}

TEST_F(BackupRestoreTest, BackupOntoTheHostsFileRewritesItsOwnLinesUnlessProtected) {
  fake_.AddFile(kHosts, "a\nb\rc");
  BackupHosts(kHosts);
  EXPECT_EQ("a\r\nb\r\nc\r\n", fake_.FindFile(kHosts)->bytes);

  fake_.AddFile(kHosts, "a\nb", kAttributeReadOnly);
  EXPECT_THROW(BackupHosts(kHosts), EFCreateError);
  EXPECT_EQ("a\nb", fake_.FindFile(kHosts)->bytes);
}

TEST_F(BackupRestoreTest, RestoreThatFailsWhileWritingLeavesTheHostsFileAsItWas) {
  fake_.AddFile(kHosts, "0.0.0.0 keep\r\n");
  fake_.AddFile(u"C:\\b.bak", "1.2.3.4 new\r\n");
  fake_.FailNext(FileStep::kWrite, kErrorDiskFull);
  EXPECT_THROW(RestoreHosts(u"C:\\b.bak"), EInOutError);
  EXPECT_EQ("0.0.0.0 keep\r\n", fake_.FindFile(kHosts)->bytes);
}

TEST_F(BackupRestoreTest, RestoreCreatesNoDirectoryForTheHostsFile) {
  fake_.AddFile(u"C:\\b.bak", "1.2.3.4 new\r\n");
  EXPECT_THROW(RestoreHosts(u"C:\\b.bak"), EFCreateError);
  EXPECT_THROW(RestoreHosts(u""), EFCreateError);
  EXPECT_TRUE(fake_.created_directories.empty());
  EXPECT_TRUE(fake_.sleeps.empty());
}

}  // namespace
}  // namespace quarnel
