// FailureCauses.h: why a file operation failed, told from the system's error and the file.
#pragma once

#include <cstdint>
#include <string>

#include "files/Errors.h"
#include "platform/Platform.h"

namespace quarnel {

// The cause of a failed `step` on the file at `path` with the Windows error `code`: held (a
// sharing or lock violation), a security product (errors 225 and 226), and for "access denied"
// protected (the file to be created anew is ReadOnly, Hidden or System, which a command that
// refuses such a file meets at kCreate), not elevated, or denied (elevated: the file's
// permissions). kNone for any other error.
FailureCause CauseOfFileError(uint32_t code, const std::u16string& path, FileStep step);

// Throws `error` with the cause of `step` failing with `code` on `path`.
template <typename Error>
[[noreturn]] void ThrowFileError(Error error, uint32_t code, const std::u16string& path,
                                 FileStep step) {
  error.SetCause(CauseOfFileError(code, path, step));
  throw error;
}

}  // namespace quarnel
