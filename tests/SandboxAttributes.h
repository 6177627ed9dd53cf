// SandboxAttributes.h: the Windows attribute set of a sandbox file, as the POSIX platform keeps it.
#pragma once

#include <cstdint>
#include <filesystem>

namespace quarnel::test {

inline constexpr uint32_t kReadOnly = 0x01, kHidden = 0x02, kSystem = 0x04, kArchive = 0x20;

// The attribute set of `path`: ReadOnly is the missing owner write bit, the rest sit in an
// extended attribute, and a file without one carries Archive alone. 0xFFFFFFFF when `path` is
// missing.
uint32_t Attributes(const std::filesystem::path& path);

// Gives `path` the whole attribute set `attributes`; a failure fails the test.
void SetAttributes(const std::filesystem::path& path, uint32_t attributes);

}  // namespace quarnel::test
