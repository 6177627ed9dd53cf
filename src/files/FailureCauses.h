// FailureCauses.h: why a file operation failed, told from the system's error and the file.
#pragma once

#include <cstdint>

#include "files/Errors.h"

namespace quarnel {

// The cause of a file operation that failed with the Windows error `code`: held (a sharing or
// lock violation, which outlasted the platform's retries), a security product (errors 225 and
// 226) or a change meanwhile (the program's own kErrorChangedMeanwhile). kNone for any other error,
// "access denied" among them: it has too many sources (rights, permissions, the program's own
// refusals) to be told from its code alone.
FailureCause CauseOfFileError(uint32_t code);

// Throws `error` with the cause of `code`.
template <typename Error>
[[noreturn]] void ThrowFileError(Error error, uint32_t code) {
  error.SetCause(CauseOfFileError(code));
  throw error;
}

}  // namespace quarnel
