// The POSIX platform on what only POSIX has: FIFOs and devices, links planted in shared folders,
// extended attributes, and flock held by others.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "platform/Platform.h"
#include "text/Utf.h"

namespace quarnel {
namespace {

namespace fs = std::filesystem;

class PosixPlatformTest : public ::testing::Test {
 protected:
  PosixPlatformTest() {
    folder_ = fs::temp_directory_path() /
              ("quarnel-posix-" + std::to_string(std::random_device{}()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder_);
  }
  ~PosixPlatformTest() override {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  fs::path At(const std::string& name) const { return folder_ / name; }
  static std::u16string Path(const fs::path& path) { return FromUtf8Lenient(path.string()); }
  static void Write(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  Platform& platform() { return SystemPlatform(); }
  fs::path folder_;
};

TEST_F(PosixPlatformTest, OnlyRegularFilesAreReadOrReplacedAndNothingBlocks) {
  ASSERT_EQ(0, ::mkfifo(At("fifo").c_str(), 0666));
  fs::create_symlink(At("fifo"), At("link-to-fifo"));
  for (const fs::path& path : {At("fifo"), At("link-to-fifo"), fs::path("/dev/zero")}) {
    SCOPED_TRACE(path.string());
    std::string bytes;
    FileResult result = platform().ReadWholeFile(Path(path), bytes);
    EXPECT_EQ(kErrorAccessDenied, result.error);
    EXPECT_EQ(FileStep::kOpen, result.step);
    if (path.string().starts_with("/dev/")) continue;
    result = platform().WriteWholeFile(Path(path), "x", ProtectedTarget::kRefuse);
    EXPECT_EQ(kErrorAccessDenied, result.error);
    EXPECT_EQ(FileStep::kCreate, result.step);
  }
  EXPECT_TRUE(fs::is_fifo(At("fifo")));
  EXPECT_TRUE(fs::is_symlink(At("link-to-fifo")));
}

TEST_F(PosixPlatformTest, LinksPlantedByOthersInAStickySharedFolderAreNotFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can plant another user's link";
  Write(At("secret"), "root's own");
  struct Case {
    const char* why;
    mode_t folder_mode;
    uid_t link_owner;
    bool followed;
  };
  const Case cases[] = {
      {"planted in a sticky shared folder", 01777, 4242, false},
      {"the caller's own link there", 01777, 0, true},
      {"a shared folder without the sticky bit", 0777, 4242, true},
      {"a sticky folder only its owner writes", 01755, 4242, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const fs::path shared = At("shared");
    fs::create_directory(shared);
    ASSERT_EQ(0, ::chmod(shared.c_str(), c.folder_mode));
    fs::create_symlink(At("secret"), shared / "link");
    ASSERT_EQ(0, ::lchown((shared / "link").c_str(), c.link_owner, c.link_owner));
    std::string bytes;
    const FileResult read = platform().ReadWholeFile(Path(shared / "link"), bytes);
    const FileResult write =
        platform().WriteWholeFile(Path(shared / "link"), "overwritten", ProtectedTarget::kRefuse);
    if (c.followed) {
      EXPECT_TRUE(read.ok());
      EXPECT_TRUE(write.ok());
      Write(At("secret"), "root's own");
    } else {
      EXPECT_EQ(kErrorAccessDenied, read.error);
      EXPECT_EQ(FileStep::kOpen, read.step);
      EXPECT_EQ(kErrorAccessDenied, write.error);
      EXPECT_EQ(FileStep::kCreate, write.step);
      EXPECT_EQ("root's own", Read(At("secret")));
    }
    fs::remove_all(shared);
  }
}

TEST_F(PosixPlatformTest, ReplacementKeepsEveryExtendedAttributeTheOwnerAndTheMode) {
  Write(At("t.txt"), "old");
  ASSERT_EQ(0, ::setxattr(At("t.txt").c_str(), "user.other", "v1", 2, 0));
  const bool trusted = ::setxattr(At("t.txt").c_str(), "trusted.label", "v2", 2, 0) == 0;
  ASSERT_EQ(0, ::chmod(At("t.txt").c_str(), 0640));
  if (::geteuid() == 0) {
    ASSERT_EQ(0, ::chown(At("t.txt").c_str(), 4242, 4343));
  }
  ASSERT_TRUE(platform().SetAttributes(Path(At("t.txt")), kAttributeHidden | kAttributeArchive));
  ASSERT_TRUE(
      platform()
          .WriteWholeFile(Path(At("t.txt")), "new", ProtectedTarget::kReplaceKeepingAttributes)
          .ok());
  EXPECT_EQ("new", Read(At("t.txt")));
  char value[8] = {};
  EXPECT_EQ(2, ::getxattr(At("t.txt").c_str(), "user.other", value, sizeof(value)));
  EXPECT_STREQ("v1", value);
  if (trusted) {
    EXPECT_EQ(2, ::getxattr(At("t.txt").c_str(), "trusted.label", value, sizeof(value)));
  }
  struct stat info {};
  ASSERT_EQ(0, ::stat(At("t.txt").c_str(), &info));
  EXPECT_EQ(0640u, info.st_mode & 07777);
  if (::geteuid() == 0) {
    EXPECT_EQ(4242u, info.st_uid);
    EXPECT_EQ(4343u, info.st_gid);
  }
  EXPECT_EQ(kAttributeHidden | kAttributeArchive, platform().GetAttributes(Path(At("t.txt"))));
}

// Holds a flock of `operation` on `path` until `release_after` has passed.
std::thread HoldLock(const fs::path& path, int operation, std::chrono::milliseconds release_after) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  EXPECT_EQ(0, ::flock(fd, operation | LOCK_NB));
  return std::thread([fd, release_after] {
    std::this_thread::sleep_for(release_after);
    ::close(fd);
  });
}

TEST_F(PosixPlatformTest, FilesHeldForAMomentByOthersAreTriedAgain) {
  using std::chrono::milliseconds;
  Write(At("t.txt"), "old");
  std::thread writer = HoldLock(At("t.txt"), LOCK_EX, milliseconds(300));
  std::string bytes;
  EXPECT_TRUE(platform().ReadWholeFile(Path(At("t.txt")), bytes).ok());
  EXPECT_EQ("old", bytes);
  writer.join();
  std::thread reader = HoldLock(At("t.txt"), LOCK_SH, milliseconds(300));
  EXPECT_TRUE(platform().WriteWholeFile(Path(At("t.txt")), "new", ProtectedTarget::kRefuse).ok());
  reader.join();
  std::thread keeper = HoldLock(At("t.txt"), LOCK_EX, milliseconds(4000));
  const FileResult result = platform().ReadWholeFile(Path(At("t.txt")), bytes);
  EXPECT_EQ(kErrorSharingViolation, result.error);
  EXPECT_EQ(FileStep::kOpen, result.step);
  keeper.join();
}

TEST_F(PosixPlatformTest, EditLockWaitsForTheRunBeforeAndGivesUpAfterItsWait) {
  using std::chrono::milliseconds;
  Write(At("hosts"), "x");
  std::thread other_run = HoldLock(folder_, LOCK_EX, milliseconds(1500));
  EXPECT_EQ(kErrorSharingViolation, platform().AcquireEditLock(Path(At("hosts")), 100));
  EXPECT_EQ(0u, platform().AcquireEditLock(Path(At("hosts")), 10000));
  other_run.join();
  // Held now: another open of the folder cannot take it.
  const int fd = ::open(folder_.c_str(), O_RDONLY | O_CLOEXEC);
  EXPECT_NE(0, ::flock(fd, LOCK_EX | LOCK_NB));
  platform().ReleaseEditLock();
  EXPECT_EQ(0, ::flock(fd, LOCK_EX | LOCK_NB));
  ::close(fd);
}

TEST_F(PosixPlatformTest, EditLockRemovesTheTemporaryFilesOfKilledRuns) {
  fs::create_directory(At("real"));
  Write(At("real/hosts"), "x");
  fs::create_symlink(At("real/hosts"), At("hosts"));
  for (const char* name : {"hosts.quarnel-Ab3xY9", "real/hosts.quarnel-Zz0000",
                           "hosts.quarnel-Ab3xY", "other.quarnel-Ab3xY9", "real/hosts.bak"}) {
    Write(At(name), "left");
  }
  ASSERT_EQ(0u, platform().AcquireEditLock(Path(At("hosts")), 1000));
  platform().ReleaseEditLock();
  EXPECT_FALSE(fs::exists(At("hosts.quarnel-Ab3xY9")));
  EXPECT_FALSE(fs::exists(At("real/hosts.quarnel-Zz0000")));
  EXPECT_TRUE(fs::exists(At("hosts.quarnel-Ab3xY")));
  EXPECT_TRUE(fs::exists(At("other.quarnel-Ab3xY9")));
  EXPECT_TRUE(fs::exists(At("real/hosts.bak")));
  EXPECT_EQ("x", Read(At("real/hosts")));
}

}  // namespace
}  // namespace quarnel
