// Errors.cpp: the error kinds' construction and their fixed messages.
#include "files/Errors.h"

#include "platform/ErrorCodes.h"
#include "text/Utf.h"

namespace quarnel {

// Gives the program's errors their words: the constructors below pass a fixed kind and a message
// to this base, which keeps both as UTF-16 and joins them once as UTF-8, while FromCode picks the
// message by number.
Exception::Exception(std::u16string kind, std::u16string message)
    : kind_(std::move(kind)), message_(std::move(message)) {
  // Built from the members because the parameters have been moved from; what() then only returns a
  // pointer into this string, valid while the exception lives.
  what_ = ToUtf8(kind_) + ": " + ToUtf8(message_);
}

void Exception::SetPosition(TextPosition position, std::u16string line) {
  position_ = std::move(position);
  position_line_ = std::move(line);
}

EEncodingError::EEncodingError()
    : Exception(u"EEncodingError",
                u"No mapping for the Unicode character exists in the target multi-byte code page") {
}

EEncodingError::EEncodingError(TextPosition position, uint8_t byte) : EEncodingError() {
  static constexpr char16_t kHex[] = u"0123456789ABCDEF";
  const auto number = [](size_t value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
  };
  std::u16string line = u"The first byte that is not UTF-8 is 0x";
  line += kHex[byte >> 4];
  line += kHex[byte & 15];
  line += u", at line " + number(position.line) + u", column " + number(position.column);
  if (!position.file.empty()) line += u" of \"" + position.file + u"\"";
  line += u".";
  SetPosition(std::move(position), std::move(line));
}

EEntryActive::EEntryActive(const std::u16string& host, const std::u16string& hosts_full_path)
    : Exception(u"EEntryActive", u"An entry of \"" + host + u"\" is active in \"" +
                                     hosts_full_path + u"\"; nothing was enabled") {}

EOutOfMemory::EOutOfMemory() : Exception(u"EOutOfMemory", u"Out of memory") {}

// Only builds the error; throwing it is left to the caller.
EInOutError EInOutError::FromCode(uint32_t code) {
  switch (code) {
    case kErrorFileNotFound:
      return EInOutError(u"File not found");
    case kErrorPathNotFound:
      return EInOutError(u"Invalid filename");
    case kErrorTooManyOpenFiles:
      return EInOutError(u"Too many open files");
    case kErrorAccessDenied:
      return EInOutError(u"File access denied");
    case kErrorReadBeyondEnd:
      return EInOutError(u"Read beyond end of file");
    case kErrorRuntimeDiskFull:
      return EInOutError(u"Disk full");
    case kErrorInvalidNumericInput:
      return EInOutError(u"Invalid numeric input");
    // A code not listed above keeps its number in the message: an unlisted 1234 gives "I/O error
    // 1234".
    default: {
      const std::string digits = std::to_string(code);
      // Copying char by char into UTF-16 is right here because the decimal digits are all ASCII.
      return EInOutError(u"I/O error " + std::u16string(digits.begin(), digits.end()));
    }
  }
}

}  // namespace quarnel
