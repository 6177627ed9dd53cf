// BackupDirectory.cpp: the directory part of a backup path, its test and its creation.
#include "maintenance/BackupDirectory.h"

#include <vector>

#include "platform/Platform.h"

namespace quarnel {
namespace {

constexpr uint32_t kPauseBeforeCreating = 500;

// The error codes of a failed attribute read that mean the path is not there; any other failure
// (access denied, for one) leaves the directory to be taken as existing.
bool MeansAbsent(uint32_t error) {
  switch (error) {
    case kErrorFileNotFound:
    case kErrorPathNotFound:
    case kErrorNotReady:
    case kErrorBadNetPath:
    case kErrorBadNetName:
    case kErrorInvalidName:
    case kErrorBadPathname:
      return true;
    default:
      return false;
  }
}

// The levels of `directory` that are missing, innermost first. The walk ends at the first level
// that exists, or where a level has no parent of its own (a drive or a share root).
std::vector<std::u16string> MissingLevels(const std::u16string& directory) {
  std::vector<std::u16string> missing;
  for (std::u16string level = directory; !level.empty() && !BackupDirectoryExists(level);) {
    missing.push_back(level);
    std::u16string parent = BackupDirectoryPart(level);
    if (parent == level) break;
    level = std::move(parent);
  }
  return missing;
}

}  // namespace

std::u16string BackupDirectoryPart(const std::u16string& path) {
  // Windows takes a slash for a backslash, so "C:/Backups/New/hosts.bak" names folders too.
  const size_t last = path.find_last_of(u"\\/:");
  if (last == std::u16string::npos) return {};
  if (path[last] == u':') return path.substr(0, last + 1);
  // A root keeps its separator: "D:\" and the "\\" that opens a network path.
  const auto separator = [](char16_t unit) { return unit == u'\\' || unit == u'/'; };
  const bool root = last > 0 && (separator(path[last - 1]) || path[last - 1] == u':');
  return path.substr(0, root ? last + 1 : last);
}

bool BackupDirectoryExists(const std::u16string& directory) {
  Platform& platform = CurrentPlatform();
  uint32_t error = 0;
  const uint32_t attributes = platform.GetAttributes(directory, &error);
  if (attributes == kInvalidAttributes) return !MeansAbsent(error);
  if ((attributes & kAttributeDirectory) == 0) return false;
  // A link or junction whose target is gone still carries the directory flag.
  if ((attributes & kAttributeReparsePoint) != 0) return platform.CanOpenDirectory(directory);
  return true;
}

void CreateBackupDirectory(const std::u16string& directory) {
  const std::vector<std::u16string> missing = MissingLevels(directory);
  if (missing.empty()) return;
  Platform& platform = CurrentPlatform();
  platform.Sleep(kPauseBeforeCreating);
  for (auto level = missing.rbegin(); level != missing.rend(); ++level) {
    // A level that cannot be made leaves nothing deeper to make; the write then reports it.
    if (!platform.CreateDirectory(*level)) return;
  }
}

}  // namespace quarnel
