// FailureCauses.h: why a file operation failed, told from the system's error, the platform's own
// refusals, the file and the run's token.
#pragma once

#include <string>

#include "files/Errors.h"
#include "platform/Platform.h"

namespace quarnel {

// Gives `error` the cause of `result`, a failed step on the file at `path`: held (a sharing or
// lock violation, which outlasted the platform's retries, or "access denied" to the replace while
// another program has the file open), with the programs that hold it; a security product (errors
// 225 and 226); a change meanwhile (the program's own kErrorChangedMeanwhile); and for the rest
// of "access denied", protected where the platform refused a protected target itself, none for
// anything else it refused (no regular file, a planted link) or for a folder, else what the run's
// token tells (CauseOfDeniedRights), and for an elevated run denied, where the file exists and is
// not ReadOnly. kNone for any other error.
void SetFileFailureCause(Exception& error, const std::u16string& path, const FileResult& result);

// The cause of "access denied" where the run's rights alone can deny it: kNotElevated for a
// filtered administrator, kNotAdministrator for a standard user, kNone for an elevated run or a
// token that could not be read.
FailureCause CauseOfDeniedRights(TokenKind token_kind);

// Throws `error` with the cause of `result` on `path`.
template <typename Error>
[[noreturn]] void ThrowFileError(Error error, const std::u16string& path,
                                 const FileResult& result) {
  SetFileFailureCause(error, path, result);
  throw error;
}

}  // namespace quarnel
