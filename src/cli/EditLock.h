// EditLock.h: one run of the program at a time on the HOSTS file.
#pragma once

#include <cstdint>

namespace quarnel {

// How long a run waits for the runs before it to end.
constexpr uint32_t kEditLockWaitMilliseconds = 30000;

// Holds the program's lock on HostsPath from the first read of a command to its last write, so
// that parallel runs take turns instead of losing each other's edits, and once it is held removes
// what killed runs left beside the HOSTS file. Raises EFOpenError naming the HOSTS file when
// another run holds it longer than kEditLockWaitMilliseconds.
class EditLock {
 public:
  EditLock();
  ~EditLock();
  EditLock(const EditLock&) = delete;
  EditLock& operator=(const EditLock&) = delete;
};

}  // namespace quarnel
