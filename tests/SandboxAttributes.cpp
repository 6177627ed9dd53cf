// SandboxAttributes.cpp: the owner write bit and the extended attribute of a sandbox file.
#include "SandboxAttributes.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <cstdlib>
#include <string>

namespace quarnel::test {
namespace {

// Keeps a Windows attribute set on a real file, both functions sharing this name for the part that
// mode bits can't hold. The value is decimal text: 0x21 is stored as "32" with the owner's write
// bit cleared, and reads back as 33.
constexpr char kAttributeName[] = "user.quarnel.attributes";

}  // namespace

uint32_t Attributes(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return 0xFFFFFFFF;
  char value[16] = {};
  // The byte held back leaves a zero at the end of the array, which strtoul needs to stop.
  const ssize_t size = ::getxattr(path.c_str(), kAttributeName, value, sizeof(value) - 1);
  uint32_t attributes =
      size > 0 ? static_cast<uint32_t>(std::strtoul(value, nullptr, 10)) : kArchive;
  if ((info.st_mode & S_IWUSR) == 0) attributes |= kReadOnly;
  return attributes;
}

void SetAttributes(const std::filesystem::path& path, uint32_t attributes) {
  const std::string value = std::to_string(attributes & ~kReadOnly);
  // Set before the write bit may go, since a user attribute needs write permission on the file.
  ASSERT_EQ(0, ::setxattr(path.c_str(), kAttributeName, value.data(), value.size(), 0));
  std::filesystem::permissions(path, std::filesystem::perms::owner_write,
                               (attributes & kReadOnly) != 0 ? std::filesystem::perm_options::remove
                                                             : std::filesystem::perm_options::add);
}

}  // namespace quarnel::test
