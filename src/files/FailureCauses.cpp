// FailureCauses.cpp: the system's error codes that tell a cause.
#include "files/FailureCauses.h"

#include "platform/ErrorCodes.h"

namespace quarnel {

FailureCause CauseOfFileError(uint32_t code) {
  switch (code) {
    case kErrorSharingViolation:
    case kErrorLockViolation:
      return FailureCause::kHeld;
    case kErrorVirusInfected:
    case kErrorVirusDeleted:
      return FailureCause::kSecurityProduct;
    case kErrorChangedMeanwhile:
      return FailureCause::kChangedMeanwhile;
    default:
      return FailureCause::kNone;
  }
}

}  // namespace quarnel
