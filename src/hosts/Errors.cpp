// Errors.cpp: the error kinds' construction and their fixed messages.
#include "hosts/Errors.h"

#include "text/Utf.h"

namespace quarnel {

Exception::Exception(std::u16string kind, std::u16string message)
    : kind_(std::move(kind)), message_(std::move(message)) {
  // Built from the members, since the parameters were moved from in the initializer list and may
  // be empty by now. The UTF-8 text is kept in the object, so it lives as long as the exception
  // does.
  what_ = ToUtf8(kind_) + ": " + ToUtf8(message_);
}

EEncodingError::EEncodingError()
    : Exception(u"EEncodingError",
                u"No mapping for the Unicode character exists in the target multi-byte code page") {
}

EOutOfMemory::EOutOfMemory() : Exception(u"EOutOfMemory", u"Out of memory") {}

// Codes with a fixed message get it; the others keep their number in the text, so 103 gives "I/O
// error 103".
EInOutError EInOutError::FromCode(uint32_t code) {
  switch (code) {
    case 2:
      return EInOutError(u"File not found");
    case 3:
      return EInOutError(u"Invalid filename");
    case 4:
      return EInOutError(u"Too many open files");
    case 5:
      return EInOutError(u"File access denied");
    case 100:
      return EInOutError(u"Read beyond end of file");
    case 101:
      return EInOutError(u"Disk full");
    case 106:
      return EInOutError(u"Invalid numeric input");
    default: {
      const std::string digits = std::to_string(code);
      // Decimal digits are ASCII, so widening them char by char yields valid UTF-16.
      return EInOutError(u"I/O error " + std::u16string(digits.begin(), digits.end()));
    }
  }
}

}  // namespace quarnel
