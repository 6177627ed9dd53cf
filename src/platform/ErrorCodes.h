// ErrorCodes.h: the numbers of the errors that the program tests for, produces or words.
#pragma once

#include <cstdint>

namespace quarnel {

// Windows error codes that the program itself tests for or produces, or that the POSIX layer
// and the fake give for a failure: the system's own numbers. Their words are in
// WindowsErrorTexts.cpp.
constexpr uint32_t kErrorFileNotFound = 2;
constexpr uint32_t kErrorPathNotFound = 3;
constexpr uint32_t kErrorTooManyOpenFiles = 4;
constexpr uint32_t kErrorAccessDenied = 5;
constexpr uint32_t kErrorInvalidHandle = 6;
constexpr uint32_t kErrorWriteProtect = 19;
constexpr uint32_t kErrorNotReady = 21;
constexpr uint32_t kErrorGenFailure = 31;
constexpr uint32_t kErrorSharingViolation = 32;
constexpr uint32_t kErrorLockViolation = 33;
constexpr uint32_t kErrorBadNetPath = 53;
constexpr uint32_t kErrorBadNetName = 67;
constexpr uint32_t kErrorInvalidParameter = 87;
constexpr uint32_t kErrorBrokenPipe = 109;
constexpr uint32_t kErrorDiskFull = 112;
constexpr uint32_t kErrorInvalidName = 123;
constexpr uint32_t kErrorBadPathname = 161;
constexpr uint32_t kErrorAlreadyExists = 183;
constexpr uint32_t kErrorFilenameTooLong = 206;
// A security product refused to open or change a file it flagged.
constexpr uint32_t kErrorVirusInfected = 225;
constexpr uint32_t kErrorVirusDeleted = 226;
constexpr uint32_t kErrorIoDevice = 1117;
constexpr uint32_t kErrorCantResolveFilename = 1921;
// The program's own code, with the bit that Windows leaves to applications (29): the file to be
// replaced is no longer the one that was read; another program changed it meanwhile.
constexpr uint32_t kErrorChangedMeanwhile = 0x20000001;
// Runtime I/O codes, not system codes, that an error on the console may carry and that the error
// report words on its own (EInOutError): standard output is of no known kind (105), and three
// more it knows.
constexpr uint32_t kErrorReadBeyondEnd = 100;
constexpr uint32_t kErrorRuntimeDiskFull = 101;
constexpr uint32_t kErrorNoStandardOutput = 105;
constexpr uint32_t kErrorInvalidNumericInput = 106;

}  // namespace quarnel
