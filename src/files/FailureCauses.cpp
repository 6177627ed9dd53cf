// FailureCauses.cpp: the system's error codes that tell a cause, and what tells "access denied"
// apart.
#include "files/FailureCauses.h"

#include <optional>
#include <utility>
#include <vector>

#include "platform/ErrorCodes.h"

namespace quarnel {
namespace {

// "Access denied" has many sources: the platform's own refusals, a folder at the path, another
// program that has the file open at the replace, the run's rights, the file's permissions. The
// programs that the system names as holding the file, where it was asked, go to `holders`.
FailureCause CauseOfAccessDenied(Platform& platform, const std::u16string& path,
                                 const FileResult& result,
                                 std::optional<std::vector<FileHolder>>& holders) {
  switch (result.refusal) {
    case Refusal::kProtected:
      return FailureCause::kProtected;
    case Refusal::kNotRegularFile:
    case Refusal::kPlantedLink:
      return FailureCause::kNone;
    case Refusal::kNone:
      break;
  }
  // The system refuses a folder that stands at the path as it refuses a file it denies.
  const std::u16string full_path = platform.GetFullPath(path);
  const std::u16string target = platform.GetLinkTarget(full_path).value_or(full_path);
  const uint32_t attributes = platform.GetAttributes(target);
  const bool exists = attributes != kInvalidAttributes;
  if (exists && (attributes & kAttributeDirectory) != 0) return FailureCause::kNone;
  // A file open elsewhere cannot be replaced, whatever the run's rights.
  if (result.step == FileStep::kReplace && exists) {
    holders = platform.GetFileHolders(target);
    if (!holders->empty() || platform.IsOpenElsewhere(target)) return FailureCause::kHeld;
  }
  const TokenKind token_kind = platform.GetTokenKind();
  if (token_kind != TokenKind::kElevated) return CauseOfDeniedRights(token_kind);
  // A ReadOnly file denies a write to an elevated run too; only a file's permissions are left.
  return exists && (attributes & kAttributeReadOnly) == 0 ? FailureCause::kDenied
                                                          : FailureCause::kNone;
}

}  // namespace

void SetFileFailureCause(Exception& error, const std::u16string& path, const FileResult& result) {
  Platform& platform = CurrentPlatform();
  FailureCause cause = FailureCause::kNone;
  std::optional<std::vector<FileHolder>> holders;
  switch (result.error) {
    case kErrorSharingViolation:
    case kErrorLockViolation:
      cause = FailureCause::kHeld;
      break;
    case kErrorVirusInfected:
    case kErrorVirusDeleted:
      cause = FailureCause::kSecurityProduct;
      break;
    case kErrorAccessDenied:
      cause = CauseOfAccessDenied(platform, path, result, holders);
      break;
    case kErrorChangedMeanwhile:
      cause = FailureCause::kChangedMeanwhile;
      break;
    default:
      break;
  }
  error.SetCause(cause);
  if (cause == FailureCause::kHeld) {
    error.SetHolders(holders ? std::move(*holders) : platform.GetFileHolders(path));
  }
}

FailureCause CauseOfDeniedRights(TokenKind token_kind) {
  switch (token_kind) {
    case TokenKind::kFilteredAdministrator:
      return FailureCause::kNotElevated;
    case TokenKind::kStandardUser:
      return FailureCause::kNotAdministrator;
    case TokenKind::kElevated:
    case TokenKind::kUnknown:
      break;
  }
  return FailureCause::kNone;
}

}  // namespace quarnel
