// One table of file-system cases, run against FakePlatform and against the real platform in a
// temporary folder, so that the fake stays honest.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <set>

#include "platform/FakePlatform.h"
#include "text/Utf.h"

namespace quarnel {
namespace {

using namespace std::literals;

// A platform with a writable folder and a way to make symbolic links in it.
class Subject {
 public:
  virtual ~Subject() = default;
  virtual Platform& platform() = 0;
  // The writable folder, in Windows form, without a trailing backslash.
  virtual std::u16string root() = 0;
  // Makes `link` lead to `target`; false when links cannot be made here.
  virtual bool MakeLink(const std::u16string& link, const std::u16string& target) = 0;
  // The names in the writable folder.
  virtual std::set<std::u16string> Names() = 0;
  // Holds the file `path` as another program would, until the result is dropped: on Windows
  // open and shared with nobody; on POSIX, which has no share modes, with every lock that any
  // reader of the file may take.
  virtual std::shared_ptr<void> Hold(const std::u16string& path) = 0;
  // Whether a file that another program holds is kept from the platform's reads and writes.
  virtual bool HeldFilesAreKept() = 0;
  // The names that the edit lock of the file named `name` leaves in its folder.
  virtual std::set<std::u16string> EditLockNames(const std::u16string& name) = 0;
  // Writes `bytes` over the file `path` in place, as another program that truncates and writes
  // it would: the same file, new bytes.
  virtual void WriteInPlace(const std::u16string& path, const std::string& bytes) = 0;
  // Removes the file `path`, as another program would.
  virtual void Remove(const std::u16string& path) = 0;
};

class FakeSubject : public Subject {
 public:
  FakeSubject() { fake_.AddDirectory(u"C:\\work\\box"); }
  Platform& platform() override { return fake_; }
  std::u16string root() override { return u"C:\\work\\box"; }
  bool MakeLink(const std::u16string& link, const std::u16string& target) override {
    fake_.AddLink(link, target);
    return true;
  }
  std::set<std::u16string> Names() override {
    std::set<std::u16string> names;
    const std::u16string prefix = root() + u"\\";
    const auto add = [&](const std::u16string& path) {
      if (path.starts_with(prefix) && path.find(u'\\', prefix.size()) == std::u16string::npos) {
        names.insert(path.substr(prefix.size()));
      }
    };
    for (const auto& [path, file] : fake_.files) add(path);
    for (const auto& path : fake_.directories) add(path);
    for (const auto& [path, target] : fake_.links) add(path);
    return names;
  }
  std::shared_ptr<void> Hold(const std::u16string& path) override {
    const std::u16string full = fake_.GetFullPath(path);
    fake_.held.insert(full);
    return std::shared_ptr<void>(nullptr, [this, full](void*) { fake_.held.erase(full); });
  }
  bool HeldFilesAreKept() override { return true; }
  std::set<std::u16string> EditLockNames(const std::u16string&) override { return {}; }
  void WriteInPlace(const std::u16string& path, const std::string& bytes) override {
    fake_.AddFile(path, bytes);
  }
  void Remove(const std::u16string& path) override { fake_.files.erase(fake_.GetFullPath(path)); }

 private:
  FakePlatform fake_;
};

class SystemSubject : public Subject {
 public:
  SystemSubject() {
    folder_ = std::filesystem::temp_directory_path() /
              ("quarnel-contract-" + std::to_string(std::random_device{}()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
  }
  ~SystemSubject() override {
    std::error_code ignored;
    // Read-only files must become writable again before they can be removed everywhere.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder_, ignored)) {
      SystemPlatform().SetAttributes(FromUtf8Lenient(entry.path().string()), kAttributeArchive);
    }
    std::filesystem::remove_all(folder_, ignored);
  }
  Platform& platform() override { return SystemPlatform(); }
  std::u16string root() override {
    std::u16string root = FromUtf8Lenient(folder_.string());
    for (char16_t& unit : root) {
      if (unit == u'/') unit = u'\\';
    }
    return root;
  }
  bool MakeLink(const std::u16string& link, const std::u16string& target) override {
    std::error_code error;
    std::filesystem::create_symlink(Native(target), Native(link), error);
    return !error;
  }
  std::set<std::u16string> Names() override {
    std::set<std::u16string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
      names.insert(FromUtf8Lenient(entry.path().filename().string()));
    }
    return names;
  }
  std::shared_ptr<void> Hold(const std::u16string& path) override {
#ifdef _WIN32
    HANDLE handle = CreateFileW(Native(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(INVALID_HANDLE_VALUE, handle);
    return std::shared_ptr<void>(handle, [](HANDLE held) { CloseHandle(held); });
#else
    // A reader may take an exclusive flock and a shared fcntl lock on a file it can open.
    const int fd = ::open(Native(path).c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_EQ(0, ::flock(fd, LOCK_EX | LOCK_NB));
    struct flock range {};
    range.l_type = F_RDLCK;
    range.l_whence = SEEK_SET;
    EXPECT_EQ(0, ::fcntl(fd, F_SETLK, &range));
    return std::shared_ptr<void>(nullptr, [fd](void*) { ::close(fd); });
#endif
  }
  bool HeldFilesAreKept() override {
#ifdef _WIN32
    return true;
#else
    return false;
#endif
  }
  std::set<std::u16string> EditLockNames(const std::u16string& name) override {
#ifdef _WIN32
    (void)name;  // a named mutex, no file
    return {};
#else
    return {name + u".quarnel-lock"};
#endif
  }
  void WriteInPlace(const std::u16string& path, const std::string& bytes) override {
    std::ofstream out(Native(path), std::ios::binary | std::ios::trunc);
    out << bytes;
    EXPECT_TRUE(out.flush().good());
  }
  void Remove(const std::u16string& path) override {
    EXPECT_TRUE(std::filesystem::remove(Native(path)));
  }

 private:
  static std::filesystem::path Native(std::u16string path) {
#ifndef _WIN32
    for (char16_t& unit : path) {
      if (unit == u'\\') unit = u'/';
    }
#endif
    return std::filesystem::path(ToUtf8(path));
  }
  std::filesystem::path folder_;
};

class PlatformContract : public ::testing::TestWithParam<std::function<Subject*()>> {
 protected:
  void SetUp() override { subject_.reset(GetParam()()); }
  // Whatever a case did, successful or failed, the folder holds the names it made and nothing
  // else: no temporary file outlives a write.
  void TearDown() override {
    if (!IsSkipped()) {
      EXPECT_EQ(expected_, subject_->Names());
    }
  }
  // Notes that `name` now belongs in the folder.
  void Made(std::u16string_view name) { expected_.emplace(name); }
  Platform& platform() { return subject_->platform(); }
  std::u16string At(std::u16string_view name) {
    return subject_->root() + u"\\" + std::u16string(name);
  }
  void Put(std::u16string_view name, std::string_view bytes,
           uint32_t attributes = kAttributeArchive) {
    ASSERT_TRUE(platform().WriteWholeFile(At(name), bytes, ProtectedTarget::kRefuse).ok());
    Made(name);
    if (attributes != kAttributeArchive) platform().SetAttributes(At(name), attributes);
  }
  std::string Get(std::u16string_view name) {
    std::string bytes;
    EXPECT_TRUE(platform().ReadWholeFile(At(name), bytes).ok());
    return bytes;
  }
  std::unique_ptr<Subject> subject_;
  std::set<std::u16string> expected_;
};

TEST_P(PlatformContract, ReadingFailsAtOpenWithTheWindowsCode) {
  std::string bytes;
  FileResult result = platform().ReadWholeFile(At(u"missing.txt"), bytes);
  EXPECT_EQ(kErrorFileNotFound, result.error);
  EXPECT_EQ(FileStep::kOpen, result.step);
  result = platform().ReadWholeFile(At(u"no\\missing.txt"), bytes);
  EXPECT_EQ(kErrorPathNotFound, result.error);
  ASSERT_TRUE(platform().CreateDirectory(At(u"dir")));
  Made(u"dir");
  result = platform().ReadWholeFile(At(u"dir"), bytes);
  EXPECT_EQ(kErrorAccessDenied, result.error);
  EXPECT_EQ(FileStep::kOpen, result.step);
  // A folder is never replaced, and the platform says that it refused it itself.
  result = platform().WriteWholeFile(At(u"dir"), "x", ProtectedTarget::kReplaceKeepingAttributes);
  EXPECT_EQ(kErrorAccessDenied, result.error);
  EXPECT_EQ(FileStep::kCreate, result.step);
  EXPECT_EQ(Refusal::kNotRegularFile, result.refusal);
}

TEST_P(PlatformContract, ReadsAFileInBlocksUntilItsEndOrUntilTheTakerStops) {
  std::string bytes;
  for (int i = 0; i < 5000; ++i) bytes += "line " + std::to_string(i) + "\r\n";
  Put(u"blocks.txt", bytes);
  std::string read;
  size_t blocks = 0;
  const auto take_all = [&](std::string_view block) {
    EXPECT_LE(block.size(), 4096u);
    EXPECT_FALSE(block.empty());
    read += block;
    ++blocks;
    return true;
  };
  ASSERT_TRUE(platform().ReadFileBlocks(At(u"blocks.txt"), 4096, take_all).ok());
  EXPECT_EQ(bytes, read);
  EXPECT_GT(blocks, 1u);
  blocks = 0;
  EXPECT_TRUE(platform()
                  .ReadFileBlocks(At(u"blocks.txt"), 4096,
                                  [&](std::string_view) { return ++blocks < 2; })
                  .ok());
  EXPECT_EQ(2u, blocks) << "no block after the one that stopped the read";
  FileResult result = platform().ReadFileBlocks(At(u"missing.txt"), 4096, take_all);
  EXPECT_EQ(kErrorFileNotFound, result.error);
  EXPECT_EQ(FileStep::kOpen, result.step);
  ASSERT_TRUE(platform().CreateDirectory(At(u"blocks-dir")));
  Made(u"blocks-dir");
  result = platform().ReadFileBlocks(At(u"blocks-dir"), 4096, take_all);
  EXPECT_EQ(kErrorAccessDenied, result.error);
  EXPECT_EQ(FileStep::kOpen, result.step);
}

TEST_P(PlatformContract, WritingReplacesWholeAndKeepsAttributes) {
  Put(u"t.txt", "first version, longer");
  EXPECT_EQ(kAttributeArchive, platform().GetAttributes(At(u"t.txt")));
  Put(u"t.txt", "second");
  EXPECT_EQ("second", Get(u"t.txt"));
  EXPECT_EQ(kAttributeArchive, platform().GetAttributes(At(u"t.txt")));
  // A set that no new file has must be carried over, not made afresh.
  const uint32_t attributes = kAttributeHidden | kAttributeSystem | kAttributeArchive;
  platform().SetAttributes(At(u"t.txt"), attributes);
  ASSERT_TRUE(platform()
                  .WriteWholeFile(At(u"t.txt"), "third", ProtectedTarget::kReplaceKeepingAttributes)
                  .ok());
  EXPECT_EQ("third", Get(u"t.txt"));
  EXPECT_EQ(attributes, platform().GetAttributes(At(u"t.txt")));
}

TEST_P(PlatformContract, ProtectedTargetsAndMissingFoldersAreRefusedUpFront) {
  struct Case {
    const char* why;
    uint32_t attributes;
  };
  // Archive stays in every set: Wine keeps it on every file, whatever is set.
  for (const Case& c : {Case{"read-only", kAttributeReadOnly | kAttributeArchive},
                        Case{"hidden", kAttributeHidden | kAttributeArchive},
                        Case{"system", kAttributeSystem | kAttributeArchive}}) {
    SCOPED_TRACE(c.why);
    Put(u"p.txt", "kept", c.attributes);
    EXPECT_EQ(c.attributes, platform().GetAttributes(At(u"p.txt")));
    const FileResult result =
        platform().WriteWholeFile(At(u"p.txt"), "lost", ProtectedTarget::kRefuse);
    EXPECT_EQ(kErrorAccessDenied, result.error);
    EXPECT_EQ(FileStep::kCreate, result.step);
    EXPECT_EQ(Refusal::kProtected, result.refusal);
    EXPECT_EQ("kept", Get(u"p.txt"));
    platform().SetAttributes(At(u"p.txt"), kAttributeArchive);
  }
  const FileResult result =
      platform().WriteWholeFile(At(u"no\\t.txt"), "x", ProtectedTarget::kRefuse);
  EXPECT_EQ(kErrorPathNotFound, result.error);
  EXPECT_EQ(FileStep::kCreate, result.step);
}

TEST_P(PlatformContract, ProtectedTargetsAreReplacedKeepingTheirWholeSetWhenAsked) {
  for (const uint32_t attributes :
       {kAttributeReadOnly | kAttributeArchive, kAttributeHidden | kAttributeArchive,
        kAttributeSystem | kAttributeArchive, kProtectiveAttributes | kAttributeArchive}) {
    SCOPED_TRACE(attributes);
    Put(u"p.txt", "old", attributes);
    const FileResult result =
        platform().WriteWholeFile(At(u"p.txt"), "new", ProtectedTarget::kReplaceKeepingAttributes);
    EXPECT_TRUE(result.ok()) << result.error;
    EXPECT_EQ("new", Get(u"p.txt"));
    EXPECT_EQ(attributes, platform().GetAttributes(At(u"p.txt")));
    platform().SetAttributes(At(u"p.txt"), kAttributeArchive);
  }
  ASSERT_TRUE(platform()
                  .WriteWholeFile(At(u"n.txt"), "x", ProtectedTarget::kReplaceKeepingAttributes)
                  .ok());
  Made(u"n.txt");
  EXPECT_EQ(kAttributeArchive, platform().GetAttributes(At(u"n.txt")));
}

TEST_P(PlatformContract, TargetHeldByAnotherProgramIsLeftAsItWasOrNotHeldAtAll) {
  Put(u"t.txt", "old");
  {
    const std::shared_ptr<void> held = subject_->Hold(At(u"t.txt"));
    const FileResult result =
        platform().WriteWholeFile(At(u"t.txt"), "new", ProtectedTarget::kRefuse);
    std::string bytes;
    const FileResult read = platform().ReadWholeFile(At(u"t.txt"), bytes);
    // What tells another program's open from the run's own lack of rights.
    EXPECT_EQ(subject_->HeldFilesAreKept(), platform().IsOpenElsewhere(At(u"t.txt")));
    // Where the system names holders at all (Windows' Restart Manager; Wine's is a stub), each
    // is a process.
    for (const FileHolder& holder : platform().GetFileHolders(At(u"t.txt"))) {
      EXPECT_NE(0u, holder.process_id);
    }
    if (subject_->HeldFilesAreKept()) {
      EXPECT_EQ(kErrorSharingViolation, result.error);
      EXPECT_EQ(kErrorSharingViolation, read.error);
    } else {
      // Without share modes, nothing a reader may take holds the file up.
      EXPECT_TRUE(result.ok()) << result.error;
      EXPECT_EQ("new", bytes);
    }
  }
  EXPECT_EQ(subject_->HeldFilesAreKept() ? "old" : "new", Get(u"t.txt"));
  EXPECT_FALSE(platform().IsOpenElsewhere(At(u"t.txt")));
}

// A replace that is told the version that a read gave is made while the file is still that
// version, however often it is read, and refused where another program has replaced the file
// (same size: its identity tells), rewritten it in place at another size, or removed it: at
// kReplace with kErrorChangedMeanwhile, the file as the other program left it, no temporary file
// left. A file that was missing must still be missing.
TEST_P(PlatformContract, ReplaceIsMadeOnlyWhileTheFileIsTheVersionThatWasRead) {
  struct Case {
    const char* why;
    bool there_before;
    std::function<void()> other_program;  // between the read and the replace
    bool refused;
    std::optional<std::string> left;  // what a refused replace leaves; nothing: no file
  };
  const std::u16string path = At(u"t.txt");
  const Case cases[] = {
      {"unchanged", true, [] {}, false, std::nullopt},
      {"replaced by a file of the same size", true,
       [&] { ASSERT_TRUE(platform().WriteWholeFile(path, "rea2", ProtectedTarget::kRefuse).ok()); },
       true, "rea2"},
      {"rewritten in place", true, [&] { subject_->WriteInPlace(path, "theirs"); }, true, "theirs"},
      {"removed", true, [&] { subject_->Remove(path); }, true, std::nullopt},
      {"still missing", false, [] {}, false, std::nullopt},
      {"made where there was none", false,
       [&] { ASSERT_TRUE(platform().WriteWholeFile(path, "made", ProtectedTarget::kRefuse).ok()); },
       true, "made"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    FileVersion read;
    if (c.there_before) {
      Put(u"t.txt", "read");
      ByteBuffer bytes;
      ASSERT_TRUE(platform().ReadWholeFile(path, bytes, &read).ok());
      FileVersion again;
      ASSERT_TRUE(platform().ReadWholeFile(path, bytes, &again).ok());
      EXPECT_TRUE(read.exists);
      EXPECT_EQ(4u, read.size);
      EXPECT_EQ(read, again);
    }
    c.other_program();
    const FileResult result =
        platform().WriteWholeFile(path, "mine", ProtectedTarget::kRefuse, read);
    std::string bytes;
    const FileResult now = platform().ReadWholeFile(path, bytes);
    if (!c.refused) {
      EXPECT_TRUE(result.ok()) << result.error;
      EXPECT_EQ("mine", bytes);
    } else {
      EXPECT_EQ(kErrorChangedMeanwhile, result.error);
      EXPECT_EQ(FileStep::kReplace, result.step);
      EXPECT_EQ(c.left.has_value(), now.ok());
      if (c.left) {
        EXPECT_EQ(*c.left, bytes);
      }
    }
    expected_.erase(u"t.txt");
    if (now.ok()) Made(u"t.txt");
    EXPECT_EQ(expected_, subject_->Names());
    if (now.ok()) subject_->Remove(path);
    expected_.erase(u"t.txt");
  }
}

TEST_P(PlatformContract, EditLockIsTakenAgainAfterItsRelease) {
  Put(u"hosts", "x");
  EXPECT_EQ(0u, platform().AcquireEditLock(At(u"hosts"), 1000));
  for (const std::u16string& name : subject_->EditLockNames(u"hosts")) Made(name);
  platform().ReleaseEditLock();
  EXPECT_EQ(0u, platform().AcquireEditLock(At(u"hosts"), 1000));
  platform().ReleaseEditLock();
  platform().ReleaseEditLock();
  EXPECT_EQ(0u, platform().AcquireEditLock(At(u"no\\hosts"), 1000));
  platform().ReleaseEditLock();
}

TEST_P(PlatformContract, AttributesAndDirectories) {
  uint32_t error = 0;
  EXPECT_EQ(kInvalidAttributes, platform().GetAttributes(At(u"missing"), &error));
  EXPECT_EQ(kErrorFileNotFound, error);
  EXPECT_EQ(kInvalidAttributes, platform().GetAttributes(At(u"no\\missing"), &error));
  EXPECT_EQ(kErrorPathNotFound, error);
  EXPECT_FALSE(platform().CreateDirectory(At(u"a\\b")));
  EXPECT_TRUE(platform().CreateDirectory(At(u"a")));
  Made(u"a");
  EXPECT_TRUE(platform().CreateDirectory(At(u"a\\b")));
  EXPECT_FALSE(platform().CreateDirectory(At(u"a\\b")));
  EXPECT_NE(0u, platform().GetAttributes(At(u"a\\b")) & kAttributeDirectory);
  EXPECT_TRUE(platform().CanOpenDirectory(At(u"a\\b")));
  EXPECT_EQ(kErrorFileNotFound, platform().SetAttributes(At(u"missing"), kAttributeArchive));
}

TEST_P(PlatformContract, OnlyStaleTemporariesOfTheFileAreRemoved) {
  Put(u"hosts", "current");
  const std::u16string left = NewTemporaryFileName(u"hosts");
  Put(left, "a killed run's");
  const std::u16string killed_in_replace = NewTemporaryFileName(u"hosts") + u".old";
  Put(killed_in_replace, "parked, while the file is there");
  const std::u16string random = left.substr(u"hosts.quarnel-"sv.size(), 16);
  // Near shapes, each a user's file: none of them goes.
  for (const std::u16string& name :
       {u"hosts.quarnel-backup"s, u"hosts.quarnel-" + random.substr(1) + u".tmp",
        u"hosts.quarnel-" + random + u"x.tmp", u"hosts.quarnel-ABCDEFGHIJKLMNOP.tmp"s,
        u"other.quarnel-" + random + u".tmp", u"hosts.quarnel-" + random + u".tmp.bak",
        u"xhosts.quarnel-" + random + u".tmp",
        // Apart from `left` also where names compare without regard to case.
        NewTemporaryFileName(u"hosts").substr(0, 30) + u".TMP"}) {
    Put(name, "mine");
  }
  // A folder of the very shape is nobody's leftover either.
  const std::u16string folder = NewTemporaryFileName(u"hosts");
  ASSERT_TRUE(platform().CreateDirectory(At(folder)));
  Made(folder);
  // The file gone, its parked copy comes back.
  const std::u16string parked = NewTemporaryFileName(u"gone") + u".old";
  Put(parked, "parked");

  platform().RemoveStaleTemporaries(At(u"hosts"));
  platform().RemoveStaleTemporaries(At(u"gone"));
  expected_.erase(left);
  expected_.erase(killed_in_replace);
  expected_.erase(parked);
  Made(u"gone");
  EXPECT_EQ("current", Get(u"hosts"));
  EXPECT_EQ("parked", Get(u"gone"));
}

TEST_P(PlatformContract, StaleTemporariesAreRemovedBesideALinksTarget) {
  ASSERT_TRUE(platform().CreateDirectory(At(u"real")));
  Made(u"real");
  ASSERT_TRUE(platform().WriteWholeFile(At(u"real\\hosts"), "x", ProtectedTarget::kRefuse).ok());
  const std::u16string left = u"real\\" + NewTemporaryFileName(u"hosts");
  ASSERT_TRUE(platform().WriteWholeFile(At(left), "left", ProtectedTarget::kRefuse).ok());
  if (!subject_->MakeLink(At(u"hosts"), At(u"real\\hosts"))) GTEST_SKIP() << "no links here";
  Made(u"hosts");
  platform().RemoveStaleTemporaries(At(u"hosts"));
  std::string bytes;
  EXPECT_EQ(kErrorFileNotFound, platform().ReadWholeFile(At(left), bytes).error);
  EXPECT_EQ("x", Get(u"hosts"));
}

TEST_P(PlatformContract, LinksLeadToTheirTarget) {
  Put(u"target.txt", "old");
  if (!subject_->MakeLink(At(u"link.txt"), At(u"target.txt"))) GTEST_SKIP() << "no links here";
  Made(u"link.txt");
  EXPECT_NE(0u, platform().GetAttributes(At(u"link.txt")) & kAttributeReparsePoint);
  const auto target = platform().GetLinkTarget(At(u"link.txt"));
  ASSERT_TRUE(target.has_value());
  EXPECT_EQ(kAttributeArchive, platform().GetAttributes(*target));
  ASSERT_TRUE(platform().WriteWholeFile(At(u"link.txt"), "new", ProtectedTarget::kRefuse).ok());
  EXPECT_EQ("new", Get(u"target.txt"));
  EXPECT_NE(0u, platform().GetAttributes(At(u"link.txt")) & kAttributeReparsePoint);
  // Attributes set through the link land on the file it leads to.
  EXPECT_EQ(0u, platform().SetAttributes(At(u"link.txt"), kAttributeHidden | kAttributeArchive));
  EXPECT_EQ(kAttributeHidden | kAttributeArchive, platform().GetAttributes(At(u"target.txt")));
  if (!subject_->MakeLink(At(u"dangling.txt"), At(u"nothing.txt"))) return;
  Made(u"dangling.txt");
  EXPECT_FALSE(platform().GetLinkTarget(At(u"dangling.txt")).has_value());
}

INSTANTIATE_TEST_SUITE_P(Fake, PlatformContract,
                         ::testing::Values([]() -> Subject* { return new FakeSubject; }),
                         [](const auto&) { return "InMemory"; });
INSTANTIATE_TEST_SUITE_P(System, PlatformContract,
                         ::testing::Values([]() -> Subject* { return new SystemSubject; }),
                         [](const auto&) { return "TemporaryFolder"; });

}  // namespace
}  // namespace quarnel
