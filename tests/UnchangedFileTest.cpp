// An edit that would write the very bytes that are there leaves the real file alone: its identity
// and its time of last change stay, and no temporary file is made.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "hosts/AddressReplacement.h"
#include "hosts/HostsPath.h"
#include "hosts/SingleEntryEdits.h"
#include "maintenance/BackupRestore.h"
#include "text/Utf.h"

namespace quarnel {
namespace {

namespace fs = std::filesystem;

// What tells one file from another that replaced it under the same name.
uint64_t FileIdentity(const fs::path& path) {
#ifdef _WIN32
  HANDLE file = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  BY_HANDLE_FILE_INFORMATION info{};
  EXPECT_TRUE(GetFileInformationByHandle(file, &info));
  CloseHandle(file);
  return (uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
#else
  struct stat info {};
  EXPECT_EQ(0, ::stat(path.c_str(), &info));
  return info.st_ino;
#endif
}

std::u16string PlatformPath(const fs::path& path) {
#ifdef _WIN32
  const std::wstring wide = path.wstring();
  return std::u16string(wide.begin(), wide.end());
#else
  return FromUtf8Lenient(path.string());
#endif
}

TEST(UnchangedFile, KeepsItsIdentityAndItsTimeWhenNothingChanges) {
  const fs::path folder = fs::temp_directory_path() /
                          ("quarnel-unchanged-" + std::to_string(std::random_device{}()));
  fs::create_directories(folder);
  const fs::path hosts = folder / "hosts";
  const std::string kText = "# mine\r\n127.0.0.1 localhost\r\n0.0.0.0 ads.example\r\n";
  std::ofstream(hosts, std::ios::binary) << kText;
  std::ofstream(folder / "same.txt", std::ios::binary) << kText;
  SetHostsPath(PlatformPath(hosts));
  // Far enough in the past that any write shows.
  const auto past = fs::last_write_time(hosts) - std::chrono::hours(24);
  fs::last_write_time(hosts, past);
  const uint64_t identity = FileIdentity(hosts);

  const std::pair<const char*, std::function<void()>> unchanged[] = {
      {"/a of the entry as it stands", [] { AddEntry(u"0.0.0.0", u"ads.example"); }},
      {"/r of a name not there", [] { RemoveEntry(u"other.example"); }},
      {"/rip of an address not there", [] { ReplaceAddress(u"10.9.9.9", u"10.8.8.8"); }},
      {"/res of the text there", [&] { RestoreHosts(PlatformPath(folder / "same.txt")); }},
  };
  for (const auto& [why, edit] : unchanged) {
    SCOPED_TRACE(why);
    edit();
    EXPECT_EQ(identity, FileIdentity(hosts));
    EXPECT_EQ(past, fs::last_write_time(hosts));
    EXPECT_EQ(2, std::distance(fs::directory_iterator(folder), fs::directory_iterator()))
        << "a temporary file was made";
  }
  // A change replaces the file, as ever.
  RemoveEntry(u"ads.example");
  EXPECT_NE(past, fs::last_write_time(hosts));

  std::error_code ignored;
  fs::remove_all(folder, ignored);
}

}  // namespace
}  // namespace quarnel
