// WindowsErrorTexts.cpp: the one table of Windows error texts.
#include "platform/WindowsErrorTexts.h"

#include "platform/ErrorCodes.h"

namespace quarnel {

// Turns an error code into a fixed English sentence through a single switch. It keeps no state
// between calls, and each call builds a new string that the caller owns. Every path returns text,
// so the result is never empty, and a caller that puts it inside a line has to cut the two
// line-end characters first.
std::u16string WindowsErrorText(uint32_t code) {
  switch (code) {
    case kErrorFileNotFound:
      return u"The system cannot find the file specified.\r\n";
    case kErrorPathNotFound:
      return u"The system cannot find the path specified.\r\n";
    // This text doesn't mention the number of open files, so only the code tells that cause apart.
    case kErrorTooManyOpenFiles:
      return u"The system cannot open the file.\r\n";
    case kErrorAccessDenied:
      return u"Access is denied.\r\n";
    case kErrorInvalidHandle:
      return u"The handle is invalid.\r\n";
    case kErrorWriteProtect:
      return u"The media is write protected.\r\n";
    case kErrorNotReady:
      return u"The device is not ready.\r\n";
    case kErrorGenFailure:
      return u"A device attached to the system is not functioning.\r\n";
    case kErrorSharingViolation:
      // The compiler joins the two pieces, so the space before the closing quote is needed:
      // without it the text would read "anotherprocess".
      return u"The process cannot access the file because it is being used by another "
             u"process.\r\n";
    case kErrorLockViolation:
      return u"The process cannot access the file because another process has locked a "
             u"portion of the file.\r\n";
    case kErrorVirusInfected:
      return u"Operation did not complete successfully because the file contains a virus or "
             u"potentially unwanted software.\r\n";
    case kErrorVirusDeleted:
      return u"This file contains a virus or potentially unwanted software and cannot be "
             u"opened. Due to the nature of this virus or potentially unwanted software, the "
             u"file has been removed from this location.\r\n";
    case kErrorInvalidParameter:
      return u"The parameter is incorrect.\r\n";
    case kErrorBrokenPipe:
      return u"The pipe has been ended.\r\n";
    case kErrorDiskFull:
      return u"There is not enough space on the disk.\r\n";
    case kErrorInvalidName:
      return u"The filename, directory name, or volume label syntax is incorrect.\r\n";
    case kErrorAlreadyExists:
      return u"Cannot create a file when that file already exists.\r\n";
    case kErrorFilenameTooLong:
      return u"The filename or extension is too long.\r\n";
    case kErrorIoDevice:
      return u"The request could not be performed because of an I/O device error.\r\n";
    case kErrorCantResolveFilename:
      return u"The name of the file cannot be resolved by the system.\r\n";
    default: {
      // The code is unsigned, so the digits carry no sign and are plain ASCII; copying each char
      // into a char16_t therefore keeps its value. A code 1234 without a case gives "System error
      // 1234." and the line end.
      const std::string digits = std::to_string(code);
      return u"System error " + std::u16string(digits.begin(), digits.end()) + u".\r\n";
    }
  }
}

}  // namespace quarnel
