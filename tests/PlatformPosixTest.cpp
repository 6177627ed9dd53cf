// The POSIX platform on what only POSIX has: FIFOs and devices, links planted in shared folders,
// extended attributes, and locks that another user takes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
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

// Each test works in a folder of its own. Files are set up with plain streams and system calls,
// the platform acts on them, and the outcome is mostly read back past the platform, so a wrong
// write cannot be hidden by an equally wrong read.
class PosixPlatformTest : public ::testing::Test {
 protected:
  PosixPlatformTest() {
    // The random number keeps runs side by side apart, and the test name tells whose folder was
    // left behind.
    folder_ = fs::temp_directory_path() /
              ("quarnel-posix-" + std::to_string(std::random_device{}()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder_);
  }
  ~PosixPlatformTest() override {
    // The overload with an error code does not throw; an exception leaving a destructor would end
    // the whole test program.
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
    // The platform's own refusal, which no right or permission could mend.
    EXPECT_EQ(Refusal::kNotRegularFile, result.refusal);
    if (path.string().starts_with("/dev/")) continue;
    result = platform().WriteWholeFile(Path(path), "x", ProtectedTarget::kRefuse);
    EXPECT_EQ(kErrorAccessDenied, result.error);
    EXPECT_EQ(FileStep::kCreate, result.step);
    EXPECT_EQ(Refusal::kNotRegularFile, result.refusal);
  }
  EXPECT_TRUE(fs::is_fifo(At("fifo")));
  EXPECT_TRUE(fs::is_symlink(At("link-to-fifo")));
}

// The descriptor of a large file that was replaced is closed on another thread: it is closed all
// the same, soon after.
TEST_F(PosixPlatformTest, AReplacedLargeFileLeavesNoDescriptorOpen) {
  const auto open_descriptors = [] {
    return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator());
  };
  Write(At("large"), std::string(3 << 20, 'a'));
  const auto before = open_descriptors();
  ASSERT_TRUE(platform().WriteWholeFile(Path(At("large")), "b", ProtectedTarget::kRefuse).ok());
  EXPECT_EQ("b", Read(At("large")));
  // The count must come back at some look: a look after that one could see a descriptor that the
  // runtime holds open for a moment of its own.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  bool back = false;
  while (!(back = open_descriptors() == before) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(back) << open_descriptors() << " descriptors open, " << before << " before";
}

// A large file is written in parts, each handed to the disk as it is written: pieces that cross
// the parts' bounds, in several writes, come out whole and in order.
TEST_F(PosixPlatformTest, ALargeFileWrittenInPartsHoldsEveryPieceInOrder) {
  std::string expected;
  const auto piece_of = [&](size_t size) {
    std::string piece(size, '\0');
    for (size_t i = 0; i < size; ++i)
      piece[i] = static_cast<char>('a' + (expected.size() + i) % 23);
    expected += piece;
    return piece;
  };
  const std::string first = piece_of(3 << 20), second = piece_of((5 << 20) + 7),
                    third = piece_of(1);
  const std::string fourth = piece_of(9 << 20), last = piece_of(12345);
  std::unique_ptr<FileReplacement> replacement;
  ASSERT_TRUE(
      platform()
          .BeginReplace(Path(At("large")), ProtectedTarget::kRefuse, std::nullopt, replacement)
          .ok());
  const std::string_view first_write[] = {first, second, third};
  const std::string_view second_write[] = {fourth, "", last};
  ASSERT_TRUE(replacement->Write(first_write).ok());
  ASSERT_TRUE(replacement->Write(second_write).ok());
  ASSERT_TRUE(replacement->Commit().ok());
  const std::string written = Read(At("large"));
  ASSERT_EQ(expected.size(), written.size());
  EXPECT_TRUE(written == expected);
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
      EXPECT_EQ(Refusal::kPlantedLink, read.refusal);
      EXPECT_EQ(kErrorAccessDenied, write.error);
      EXPECT_EQ(FileStep::kCreate, write.step);
      EXPECT_EQ(Refusal::kPlantedLink, write.refusal);
      EXPECT_EQ("root's own", Read(At("secret")));
    }
    fs::remove_all(shared);
  }
}

TEST_F(PosixPlatformTest, ReplacementKeepsEveryExtendedAttributeTheOwnerAndTheMode) {
  Write(At("t.txt"), "old");
  ASSERT_EQ(0, ::setxattr(At("t.txt").c_str(), "user.other", "v1", 2, 0));
  // Trusted attributes need a privileged caller and a file system that takes them, so the later
  // check runs only if this one was stored.
  const bool trusted = ::setxattr(At("t.txt").c_str(), "trusted.label", "v2", 2, 0) == 0;
  ASSERT_EQ(0, ::chmod(At("t.txt").c_str(), 0640));
  if (::geteuid() == 0) {
    // Owner and group differ, so a mix-up of the two would show.
    ASSERT_EQ(0, ::chown(At("t.txt").c_str(), 4242, 4343));
  }
  // Hidden makes the file a protected target, which is why the write below asks for
  // kReplaceKeepingAttributes; kRefuse would be denied.
  ASSERT_EQ(0u, platform().SetAttributes(Path(At("t.txt")), kAttributeHidden | kAttributeArchive));
  ASSERT_TRUE(
      platform()
          .WriteWholeFile(Path(At("t.txt")), "new", ProtectedTarget::kReplaceKeepingAttributes)
          .ok());
  EXPECT_EQ("new", Read(At("t.txt")));
  // The value is stored as two bytes without a terminator; the zeroed buffer supplies it for the
  // string comparison.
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

// ReadOnly is the mode and the other attributes are stored beside the file; both are set or
// neither. A FIFO takes a mode but refuses user extended attributes, root or not (EPERM), so the
// store fails there after the mode may have changed.
TEST_F(PosixPlatformTest, AFailedAttributeChangeLeavesTheWholeOldSet) {
  struct Case {
    const char* why;
    mode_t mode;
    uint32_t attributes;
  };
  const Case cases[] = {
      {"made read-only and hidden", 0644, kAttributeReadOnly | kAttributeHidden},
      {"made writable", 0444, kAttributeArchive},
      {"kept read-only and made hidden", 0444, kAttributeReadOnly | kAttributeHidden},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const fs::path fifo = At("fifo");
    fs::remove(fifo);
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
    ASSERT_EQ(0, ::chmod(fifo.c_str(), c.mode));
    const uint32_t before = platform().GetAttributes(Path(fifo));
    EXPECT_EQ(kErrorAccessDenied, platform().SetAttributes(Path(fifo), c.attributes));
    EXPECT_EQ(before, platform().GetAttributes(Path(fifo)));
    struct stat info {};
    ASSERT_EQ(0, ::stat(fifo.c_str(), &info));
    // The reported set tells read-only from writable but not one writable mode from another: 0644
    // left as 0600 could pass the check above, so the bits are compared too.
    EXPECT_EQ(c.mode, info.st_mode & 07777);
  }
}

// The attributes stored beside a file may be changed only while its owner may write it; a
// read-only file takes them all the same (a check that shows only when not run as root).
TEST_F(PosixPlatformTest, AReadOnlyFileTakesEveryAttributeSet) {
  Write(At("t.txt"), "x");
  ASSERT_EQ(0, ::chmod(At("t.txt").c_str(), 0444));
  // The first two sets keep the file read-only, so the second change also starts from a read-only
  // file; the last one makes it writable.
  for (const uint32_t attributes : {kAttributeReadOnly | kAttributeHidden,
                                    kAttributeReadOnly | kAttributeSystem, kAttributeHidden}) {
    SCOPED_TRACE(attributes);
    ASSERT_EQ(0u, platform().SetAttributes(Path(At("t.txt")), attributes));
    EXPECT_EQ(attributes, platform().GetAttributes(Path(At("t.txt"))));
  }
}

// An exclusive flock and a shared fcntl lock on `fd`: every lock that a reader may take.
void TakeEveryReaderLock(int fd) {
  // LOCK_NB makes a conflict fail at once instead of waiting. In the range below, start and length
  // stay zero, which covers the file to its end, however long it grows.
  EXPECT_EQ(0, ::flock(fd, LOCK_EX | LOCK_NB));
  struct flock range {};
  range.l_type = F_RDLCK;
  range.l_whence = SEEK_SET;
  EXPECT_EQ(0, ::fcntl(fd, F_SETLK, &range));
}

TEST_F(PosixPlatformTest, EditLockWaitsForTheRunBeforeAndGivesUpAfterItsWait) {
  using std::chrono::milliseconds;
  Write(At("hosts"), "x");
  // Leaves the lock file behind, which the open below needs because it does not create one.
  ASSERT_EQ(0u, platform().AcquireEditLock(Path(At("hosts")), 1000));
  platform().ReleaseEditLock();
  // Another run, as another process would hold it: a lock on a descriptor of its own.
  const int other_run = ::open(At("hosts.quarnel-lock").c_str(), O_RDWR | O_CLOEXEC);
  // A flock belongs to the open file, not to the process, so this descriptor shuts out the
  // platform's own even within one process.
  ASSERT_EQ(0, ::flock(other_run, LOCK_EX | LOCK_NB));
  std::thread release([other_run] {
    std::this_thread::sleep_for(milliseconds(1500));
    ::close(other_run);
  });
  // 100 ms run out well before the release at 1500 ms, while the 10 seconds of the next call
  // outlast it. Both are EXPECTs: an early return would destroy a thread not yet joined and end
  // the program.
  EXPECT_EQ(kErrorSharingViolation, platform().AcquireEditLock(Path(At("hosts")), 100));
  EXPECT_EQ(0u, platform().AcquireEditLock(Path(At("hosts")), 10000));
  release.join();
  // Held now: another open of the lock file cannot take it.
  const int fd = ::open(At("hosts.quarnel-lock").c_str(), O_RDWR | O_CLOEXEC);
  EXPECT_NE(0, ::flock(fd, LOCK_EX | LOCK_NB));
  platform().ReleaseEditLock();
  // The descriptor opened before the release now gets the lock, so the release freed this same
  // file.
  EXPECT_EQ(0, ::flock(fd, LOCK_EX | LOCK_NB));
  ::close(fd);
}

TEST_F(PosixPlatformTest, NoLockThatAReaderMayTakeHoldsUpTheLockReadsOrWrites) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a reader as another user";
  ::chmod(folder_.c_str(), 0755);
  Write(At("hosts"), "old");
  ::chmod(At("hosts").c_str(), 0644);
  // The lock file exists, as after any earlier run.
  ASSERT_EQ(0u, platform().AcquireEditLock(Path(At("hosts")), 1000));
  platform().ReleaseEditLock();

  // The reader writes to `ready` once it holds its locks, then waits on `done`, so the locks last
  // through all the parent's calls.
  int ready[2], done[2];
  ASSERT_EQ(0, ::pipe(ready));
  ASSERT_EQ(0, ::pipe(done));
  const pid_t reader = ::fork();
  ASSERT_NE(-1, reader);
  // The child takes the locks itself, as fcntl locks do not pass through fork. It gives up the
  // group first, since without root it no longer could, and leaves by _exit so that the fixture's
  // destructor does not remove the folder under the parent. Each exit code names the step that
  // failed.
  if (reader == 0) {
    // The reader: nobody, who may read the folder and the HOSTS file but not write either.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
    for (const fs::path& path : {folder_, At("hosts")}) {
      const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) ::_exit(3);
      // The descriptor stays open on purpose: closing it would drop both locks.
      TakeEveryReaderLock(fd);
    }
    // The lock file is its writers' alone.
    if (::open(At("hosts.quarnel-lock").c_str(), O_RDONLY | O_CLOEXEC) >= 0) ::_exit(4);
    char byte = 'r';
    if (::write(ready[1], &byte, 1) != 1) ::_exit(5);
    ::read(done[0], &byte, 1);
    ::_exit(::testing::Test::HasFailure() ? 6 : 0);
  }
  char byte = 0;
  ASSERT_EQ(1, ::read(ready[0], &byte, 1)) << "the reader did not take its locks";
  EXPECT_EQ(0u, platform().AcquireEditLock(Path(At("hosts")), 100));
  std::string bytes;
  EXPECT_TRUE(platform().ReadWholeFile(Path(At("hosts")), bytes).ok());
  EXPECT_EQ("old", bytes);
  EXPECT_TRUE(platform().WriteWholeFile(Path(At("hosts")), "new", ProtectedTarget::kRefuse).ok());
  platform().ReleaseEditLock();
  EXPECT_EQ("new", Read(At("hosts")));
  ::write(done[1], &byte, 1);
  int status = -1;
  ASSERT_EQ(reader, ::waitpid(reader, &status, 0));
  // A failed expectation in the child is unknown to this process; it arrives only as exit code 6.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  for (const int fd : {ready[0], ready[1], done[0], done[1]}) ::close(fd);
}

}  // namespace
}  // namespace quarnel
