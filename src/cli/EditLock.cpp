// EditLock.cpp: the program's lock on the HOSTS file.
#include "cli/EditLock.h"

#include "files/Errors.h"
#include "files/FailureCauses.h"
#include "files/FileBytes.h"
#include "hosts/HostsPath.h"
#include "platform/Platform.h"

namespace quarnel {

EditLock::EditLock() {
  Platform& platform = CurrentPlatform();
  const uint32_t error = platform.AcquireEditLock(HostsPath(), kEditLockWaitMilliseconds);
  if (error == 0) {
    // Only now may a temporary file beside the HOSTS file be taken for a killed run's.
    platform.RemoveStaleTemporaries(HostsPath());
    return;
  }
  EFOpenError failure(FileErrorMessage(u"Cannot open file", HostsPath(), error));
  // The lock's wait ran out: another run of quarnel holds it, which is no other program.
  if (error == kErrorSharingViolation) failure.SetCause(FailureCause::kBusy);
  // The lock is no file: only the run's rights deny it (on Windows, to make the global mutex).
  if (error == kErrorAccessDenied) failure.SetCause(CauseOfDeniedRights(platform.GetTokenKind()));
  throw failure;
}

EditLock::~EditLock() { CurrentPlatform().ReleaseEditLock(); }

}  // namespace quarnel
