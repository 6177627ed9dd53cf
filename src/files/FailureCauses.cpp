// FailureCauses.cpp: the system's error codes, and for "access denied" the file and the token.
#include "files/FailureCauses.h"

#include "platform/Platform.h"

namespace quarnel {

FailureCause CauseOfFileError(uint32_t code, const std::u16string& path, FileStep step) {
  switch (code) {
    case kErrorSharingViolation:
    case kErrorLockViolation:
      return FailureCause::kHeld;
    case kErrorVirusInfected:
    case kErrorVirusDeleted:
      return FailureCause::kSecurityProduct;
    case kErrorAccessDenied: {
      Platform& platform = CurrentPlatform();
      if (step == FileStep::kCreate) {
        const uint32_t attributes = platform.GetAttributes(path);
        if (attributes != kInvalidAttributes && (attributes & kAttributeDirectory) == 0 &&
            (attributes & kProtectiveAttributes) != 0) {
          return FailureCause::kProtected;
        }
      }
      return platform.IsElevated() ? FailureCause::kDenied : FailureCause::kNotElevated;
    }
    default:
      return FailureCause::kNone;
  }
}

}  // namespace quarnel
