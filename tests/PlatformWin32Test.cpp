// The Win32 platform on what only Windows has: files held with share mode 0, ReplaceFileW's own
// error codes, symbolic links read from their reparse data, and its temporary-file names.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>
#include <vector>

#include "platform/Platform.h"

namespace quarnel {
namespace {

namespace fs = std::filesystem;

class Win32PlatformTest : public ::testing::Test {
 protected:
  Win32PlatformTest() {
    folder_ = fs::temp_directory_path() /
              ("quarnel-win32-" + std::to_string(std::random_device{}()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder_);
  }
  ~Win32PlatformTest() override {
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder_, ignored)) {
      SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    fs::remove_all(folder_, ignored);
  }
  std::u16string At(const std::wstring& name) const {
    const std::wstring path = (folder_ / name).wstring();
    return std::u16string(path.begin(), path.end());
  }
  std::string Get(const std::wstring& name) {
    std::string bytes;
    EXPECT_TRUE(platform().ReadWholeFile(At(name), bytes).ok());
    return bytes;
  }
  // The names in the folder, other than `keep`.
  std::vector<std::wstring> Others(const std::wstring& keep) const {
    std::vector<std::wstring> names;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      if (entry.path().filename() != keep) names.push_back(entry.path().filename().wstring());
    }
    return names;
  }
  // Opens `name` with share mode 0, as a program that holds the file does.
  HANDLE Hold(const std::wstring& name) const {
    return CreateFileW((folder_ / name).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  Platform& platform() { return SystemPlatform(); }
  fs::path folder_;
};

TEST_F(Win32PlatformTest, TargetHeldByAnotherProgramIsTriedAgainThenNamedAsSuch) {
  ASSERT_TRUE(platform().WriteWholeFile(At(L"t.txt"), "old", ProtectedTarget::kRefuse).ok());
  HANDLE held = Hold(L"t.txt");
  ASSERT_NE(INVALID_HANDLE_VALUE, held);
  std::thread release([held] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    CloseHandle(held);
  });
  EXPECT_EQ("old", Get(L"t.txt"));
  release.join();

  held = Hold(L"t.txt");
  ASSERT_NE(INVALID_HANDLE_VALUE, held);
  const FileResult result =
      platform().WriteWholeFile(At(L"t.txt"), "new", ProtectedTarget::kRefuse);
  CloseHandle(held);
  EXPECT_EQ(kErrorSharingViolation, result.error);
  EXPECT_EQ("old", Get(L"t.txt"));
  EXPECT_TRUE(Others(L"t.txt").empty());
}

// The token's calls answer (under Wine as on Windows), and the Restart Manager, loaded at run
// time, answers or names nobody without harm (Wine's is a stub) for a file that this process holds.
TEST_F(Win32PlatformTest, TheTokenIsReadAndTheHoldersAskedForAtRunTime) {
  EXPECT_NE(TokenKind::kUnknown, platform().GetTokenKind());
  ASSERT_TRUE(platform().WriteWholeFile(At(L"t.txt"), "old", ProtectedTarget::kRefuse).ok());
  HANDLE held = Hold(L"t.txt");
  ASSERT_NE(INVALID_HANDLE_VALUE, held);
  const std::vector<FileHolder> holders = platform().GetFileHolders(At(L"t.txt"));
  CloseHandle(held);
  for (const FileHolder& holder : holders) {
    if (holder.process_id == GetCurrentProcessId()) return;
  }
  EXPECT_TRUE(holders.empty()) << "the holders name others but not this process";
}

TEST_F(Win32PlatformTest, DanglingLinkGetsItsTargetCreated) {
  const std::wstring link = (folder_ / L"link.txt").wstring();
  const std::wstring target = (folder_ / L"made.txt").wstring();
  // Wine reports success but makes no link.
  if (!CreateSymbolicLinkW(link.c_str(), target.c_str(), 0) ||
      GetFileAttributesW(link.c_str()) == INVALID_FILE_ATTRIBUTES) {
    GTEST_SKIP() << "no links here";
  }
  ASSERT_TRUE(platform().WriteWholeFile(At(L"link.txt"), "new", ProtectedTarget::kRefuse).ok());
  EXPECT_EQ("new", Get(L"made.txt"));
  EXPECT_NE(0u, platform().GetAttributes(At(L"link.txt")) & kAttributeReparsePoint);
}

TEST_F(Win32PlatformTest, SweepRemovesProtectedLeftoversAndPutsAParkedFileBack) {
  const auto name = [](const std::u16string& temporary) {
    return std::wstring(temporary.begin(), temporary.end());
  };
  ASSERT_TRUE(platform().WriteWholeFile(At(L"hosts"), "current", ProtectedTarget::kRefuse).ok());
  const std::wstring left = name(NewTemporaryFileName(u"hosts"));
  ASSERT_TRUE(platform().WriteWholeFile(At(left), "a", ProtectedTarget::kRefuse).ok());
  // A killed run may leave its new file already protected: it goes all the same.
  platform().SetAttributes(At(left), kAttributeReadOnly | kAttributeHidden);
  const std::wstring parked = name(NewTemporaryFileName(u"hosts")) + L".old";
  ASSERT_TRUE(platform().WriteWholeFile(At(parked), "c", ProtectedTarget::kRefuse).ok());
  ASSERT_TRUE(platform().WriteWholeFile(At(L"notes.tmp"), "mine", ProtectedTarget::kRefuse).ok());
  platform().RemoveStaleTemporaries(At(L"hosts"));
  EXPECT_EQ("current", Get(L"hosts"));
  EXPECT_EQ(std::vector<std::wstring>{L"notes.tmp"}, Others(L"hosts"));

  // A run killed inside the replace left the old file parked and no target: it comes back.
  const std::wstring parked_alone = name(NewTemporaryFileName(u"hosts")) + L".old";
  ASSERT_TRUE(MoveFileW((folder_ / L"hosts").c_str(), (folder_ / parked_alone).c_str()));
  platform().RemoveStaleTemporaries(At(L"hosts"));
  EXPECT_EQ("current", Get(L"hosts"));
  EXPECT_EQ(std::vector<std::wstring>{L"notes.tmp"}, Others(L"hosts"));
}

}  // namespace
}  // namespace quarnel
