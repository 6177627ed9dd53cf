// Errors.h: every error kind the program raises, under the one base type `Exception`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace quarnel {

// Why a file operation failed, where the system's error says more than its words: the report
// adds a line of what to do, and a script can tell a failure that may pass from one that will not.
enum class FailureCause {
  kNone,
  kHeld,              // another program has the file open
  kBusy,              // another run of quarnel held the HOSTS file for the whole wait
  kNotElevated,       // access denied to an administrator whose run is not elevated
  kNotAdministrator,  // access denied to a standard user, who has no rights to elevate to
  kDenied,            // access denied to an elevated run: the file's permissions
  kProtected,         // a ReadOnly, Hidden or System target of a command that refuses one
  kSecurityProduct,   // a security product refused the change
  kChangedMeanwhile,  // another program changed the file between its read and its replace
};

// Where in a text a fault stands.
struct TextPosition {
  // The full path of the file, "standard input", or empty for a text that names nothing.
  std::u16string file;
  size_t line = 0;    // 1 for the first line
  size_t column = 0;  // the characters before it on its line, plus 1, as a text editor shows
};

// A failure that the error report prints as "<kind>: <message>", then the line that says where
// it stands (where the error knows it), then the line of its cause.
class Exception : public std::exception {
 public:
  Exception(std::u16string kind, std::u16string message);
  const std::u16string& Kind() const { return kind_; }
  const std::u16string& Message() const { return message_; }
  FailureCause Cause() const { return cause_; }
  void SetCause(FailureCause cause) { cause_ = cause; }
  // The programs that hold the file, for kHeld, as far as the system names them.
  const std::vector<FileHolder>& Holders() const { return holders_; }
  void SetHolders(std::vector<FileHolder> holders) { holders_ = std::move(holders); }
  const std::optional<TextPosition>& Position() const { return position_; }
  // The line after the error line that says where the fault stands; empty where it is unknown.
  const std::u16string& PositionLine() const { return position_line_; }
  const char* what() const noexcept override { return what_.c_str(); }

 protected:
  void SetPosition(TextPosition position, std::u16string line);

 private:
  std::u16string kind_;
  std::u16string message_;
  FailureCause cause_ = FailureCause::kNone;
  std::vector<FileHolder> holders_;
  std::optional<TextPosition> position_;
  std::u16string position_line_;
  std::string what_;  // UTF-8 kind and message, for debuggers and test failures
};

// A file to be read cannot be opened.
class EFOpenError : public Exception {
 public:
  explicit EFOpenError(std::u16string message) : Exception(u"EFOpenError", std::move(message)) {}
};

// A file cannot be created anew for writing.
class EFCreateError : public Exception {
 public:
  explicit EFCreateError(std::u16string message)
      : Exception(u"EFCreateError", std::move(message)) {}
};

// A file to be replaced is no longer the one that was read: another program changed it since.
// An edit reads the file and walks it again before it lets this one through.
class EFileChanged : public EFCreateError {
 public:
  explicit EFileChanged(std::u16string message) : EFCreateError(std::move(message)) {}
};

// A file read as UTF-8 holds ill-formed UTF-8.
class EEncodingError : public Exception {
 public:
  // Where the first byte that is not UTF-8 stands is unknown.
  EEncodingError();
  // The first byte that is not UTF-8 is `byte`, at `position`: "The first byte that is not UTF-8
  // is 0xE9, at line 3, column 5 of "<file>"." (without "of ..." for a text that names nothing).
  EEncodingError(TextPosition position, uint8_t byte);
};

// The program ran out of memory.
class EOutOfMemory : public Exception {
 public:
  EOutOfMemory();
};

// An entry to be enabled has an active one of the same host name: enabling it would map the name
// twice.
class EEntryActive : public Exception {
 public:
  // `host` as given, `hosts_full_path` the full path of the HOSTS file that holds the active
  // entry.
  EEntryActive(const std::u16string& host, const std::u16string& hosts_full_path);
};

// The markers of an owned block do not form exactly one block where an edit needs one: the
// block is refused and nothing is written.
class EBlockMarkers : public Exception {
 public:
  explicit EBlockMarkers(std::u16string message)
      : Exception(u"EBlockMarkers", std::move(message)) {}
};

// The entry list of a block holds what no block may hold, or no entry at all.
class EEntryList : public Exception {
 public:
  explicit EEntryList(std::u16string message) : Exception(u"EEntryList", std::move(message)) {}
};

// Console input or output failed, or a file failed after it was opened.
class EInOutError : public Exception {
 public:
  explicit EInOutError(std::u16string message) : Exception(u"EInOutError", std::move(message)) {}
  // The error for a failed console line or console read with the Windows error `code`.
  static EInOutError FromCode(uint32_t code);
};

}  // namespace quarnel
