// PlatformWin32.cpp: the platform over the Win32 API, for the Windows program.
#ifndef _WIN32_WINNT
#define _WIN32_WINNT 0x0600  // Windows Vista, the oldest system the program supports
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// <windows.h> renames these to their A or W forms; the platform's own members bear the plain names.
#undef CreateDirectory
#undef GetCommandLine
#undef GetEnvironmentVariable
#undef GetSystemDirectory
#undef SetConsoleTitle

#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace quarnel {
namespace {

// Win32 strings are wchar_t, the program's are char16_t: both are UTF-16 code units on Windows.
static_assert(sizeof(wchar_t) == sizeof(char16_t));

std::wstring ToWide(std::u16string_view text) { return std::wstring(text.begin(), text.end()); }

std::u16string FromWide(const wchar_t* text, size_t length) {
  return std::u16string(text, text + length);
}

// Owns a kernel handle and closes it on every path.
class UniqueHandle {
 public:
  explicit UniqueHandle(HANDLE handle) : handle_(handle) {}
  ~UniqueHandle() { Close(); }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
  HANDLE get() const { return handle_; }
  // Closes the handle now; false when the system reports a failure.
  bool Close() {
    const bool closed = !valid() || CloseHandle(handle_) != 0;
    handle_ = INVALID_HANDLE_VALUE;
    return closed;
  }

 private:
  HANDLE handle_;
};

// Calls `fill(buffer, size)`, a Win32 function that returns the length it needs when the buffer
// is too small, until the whole text fits. Returns the text, or nothing when `fill` fails.
template <typename Fill>
std::optional<std::u16string> ReadGrowingText(Fill fill) {
  std::vector<wchar_t> buffer(MAX_PATH + 1);
  for (;;) {
    const DWORD length = fill(buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return std::nullopt;
    if (length < buffer.size()) return FromWide(buffer.data(), length);
    buffer.resize(length + 1);
  }
}

// The directory part of `path`, without the trailing backslash.
std::wstring DirectoryOf(const std::wstring& path) {
  const size_t separator = path.find_last_of(L"\\/");
  return separator == std::wstring::npos ? std::wstring(L".") : path.substr(0, separator);
}

// The final path with the "\\?\" prefix dropped where the plain form names the same file.
std::u16string WithoutLongPathPrefix(std::u16string path) {
  constexpr std::u16string_view kPrefix = u"\\\\?\\";
  constexpr std::u16string_view kUncPrefix = u"\\\\?\\UNC\\";
  if (path.size() >= MAX_PATH) return path;
  if (path.starts_with(kUncPrefix)) return u"\\\\" + path.substr(kUncPrefix.size());
  if (path.starts_with(kPrefix)) return path.substr(kPrefix.size());
  return path;
}

// Creates a new, empty file beside `target` that nobody else may open; its name is in `name`.
HANDLE CreateTemporaryBeside(const std::wstring& target, std::wstring& name) {
  const std::wstring stem = DirectoryOf(target) + L"\\~quarnel-" +
                            std::to_wstring(GetCurrentProcessId()) + L"-" +
                            std::to_wstring(GetTickCount()) + L"-";
  for (unsigned attempt = 0;; ++attempt) {
    name = stem + std::to_wstring(attempt) + L".tmp";
    HANDLE handle = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS || attempt > 100) {
      return handle;
    }
  }
}

bool WriteAll(HANDLE handle, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 24));
    DWORD written = 0;
    if (!WriteFile(handle, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

// Puts the written temporary file in the place of the existing `target`. ReplaceFileW keeps the
// target's security descriptor and attributes; the old file is parked under a backup name so
// that a failure half-way can put it back.
DWORD ReplaceExisting(const std::wstring& target, const std::wstring& temporary) {
  const std::wstring backup = temporary + L".old";
  if (ReplaceFileW(target.c_str(), temporary.c_str(), backup.c_str(), 0, nullptr, nullptr)) {
    DeleteFileW(backup.c_str());
    return 0;
  }
  const DWORD error = GetLastError();
  // The target was moved to the backup name but the new file did not take its place.
  if (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) MoveFileW(backup.c_str(), target.c_str());
  return error;
}

class Win32Platform final : public Platform {
 public:
  // Process ---------------------------------------------------------------

  std::u16string GetCommandLine() override {
    const wchar_t* command_line = GetCommandLineW();
    return FromWide(command_line, wcslen(command_line));
  }

  std::optional<std::u16string> GetEnvironmentVariable(const std::u16string& name) override {
    const std::wstring wide_name = ToWide(name);
    std::vector<wchar_t> buffer(MAX_PATH + 1);
    for (;;) {
      SetLastError(ERROR_SUCCESS);
      const DWORD length = GetEnvironmentVariableW(wide_name.c_str(), buffer.data(),
                                                   static_cast<DWORD>(buffer.size()));
      // A variable set to the empty string also gives 0, without an error.
      if (length == 0) {
        if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
        return std::u16string();
      }
      if (length < buffer.size()) return FromWide(buffer.data(), length);
      buffer.resize(length);
    }
  }

  void Sleep(uint32_t milliseconds) override { ::Sleep(milliseconds); }

  // Files -----------------------------------------------------------------

  FileResult ReadWholeFile(const std::u16string& path, std::string& bytes) override {
    bytes.clear();
    UniqueHandle file(CreateFileW(ToWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return {GetLastError(), FileStep::kOpen};
    LARGE_INTEGER size{};
    if (GetFileSizeEx(file.get(), &size)) bytes.reserve(static_cast<size_t>(size.QuadPart));
    constexpr DWORD kChunk = 1u << 20;
    for (;;) {
      const size_t offset = bytes.size();
      bytes.resize(offset + kChunk);
      DWORD read = 0;
      if (!ReadFile(file.get(), bytes.data() + offset, kChunk, &read, nullptr)) {
        const DWORD error = GetLastError();
        bytes.clear();
        return {error, FileStep::kRead};
      }
      bytes.resize(offset + read);
      if (read == 0) return {};
    }
  }

  FileResult WriteWholeFile(const std::u16string& path, std::string_view bytes) override {
    std::wstring target = ToWide(path);
    uint32_t error = 0;
    uint32_t attributes = GetAttributes(path, &error);
    if (attributes != kInvalidAttributes) {
      // Through a symbolic link, the file it leads to is replaced and the link stays. Every
      // existing target is resolved, since Wine shows a Unix link without the reparse-point bit.
      if (const std::optional<std::u16string> final_path = GetLinkTarget(path)) {
        target = ToWide(*final_path);
        attributes = GetAttributes(*final_path, &error);
      } else if ((attributes & kAttributeReparsePoint) != 0) {
        const DWORD link_error = GetLastError();
        return {link_error != 0 ? link_error : kErrorFileNotFound, FileStep::kCreate};
      }
    }
    const bool target_exists = attributes != kInvalidAttributes;
    if (!target_exists && error != ERROR_FILE_NOT_FOUND) return {error, FileStep::kCreate};
    // Windows refuses to create such a file anew; refusing here keeps that rule where the system
    // would not enforce it (an administrator, or Wine run by root).
    constexpr uint32_t kProtected =
        kAttributeReadOnly | kAttributeHidden | kAttributeSystem | kAttributeDirectory;
    if (target_exists && (attributes & kProtected) != 0) {
      return {kErrorAccessDenied, FileStep::kCreate};
    }

    std::wstring temporary;
    UniqueHandle file(CreateTemporaryBeside(target, temporary));
    if (!file.valid()) return {GetLastError(), FileStep::kCreate};
    FileResult result;
    if (!WriteAll(file.get(), bytes)) {
      result = {GetLastError(), FileStep::kWrite};
    } else if (!FlushFileBuffers(file.get())) {
      result = {GetLastError(), FileStep::kFlush};
    } else if (!file.Close()) {
      result = {GetLastError(), FileStep::kWrite};
    } else if (target_exists) {
      if (const DWORD replace_error = ReplaceExisting(target, temporary); replace_error != 0) {
        result = {replace_error, FileStep::kReplace};
      }
    } else if (!MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) {
      result = {GetLastError(), FileStep::kReplace};
    }
    if (!result.ok()) {
      file.Close();
      DeleteFileW(temporary.c_str());
    }
    return result;
  }

  std::u16string GetFullPath(const std::u16string& path) override {
    const std::wstring wide_path = ToWide(path);
    return ReadGrowingText([&](wchar_t* buffer, DWORD size) {
             return GetFullPathNameW(wide_path.c_str(), size, buffer, nullptr);
           })
        .value_or(path);
  }

  std::u16string GetErrorMessage(uint32_t code) override {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    if (length == 0 || text == nullptr) return std::u16string();
    std::u16string message = FromWide(text, length);
    LocalFree(text);
    return message;
  }

  uint32_t GetAttributes(const std::u16string& path, uint32_t* error) override {
    const DWORD attributes = GetFileAttributesW(ToWide(path).c_str());
    if (error != nullptr) *error = attributes == INVALID_FILE_ATTRIBUTES ? GetLastError() : 0;
    return attributes;
  }

  bool SetAttributes(const std::u16string& path, uint32_t attributes) override {
    return SetFileAttributesW(ToWide(path).c_str(), attributes) != 0;
  }

  std::optional<std::u16string> GetLinkTarget(const std::u16string& path) override {
    // Opening follows the link to the file it leads to, whose name the handle then tells.
    UniqueHandle file(CreateFileW(ToWide(path).c_str(), FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file.valid()) return std::nullopt;
    const std::optional<std::u16string> final_path =
        ReadGrowingText([&](wchar_t* buffer, DWORD size) {
          return GetFinalPathNameByHandleW(file.get(), buffer, size,
                                           FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        });
    if (!final_path) return std::nullopt;
    return WithoutLongPathPrefix(*final_path);
  }

  bool CanOpenDirectory(const std::u16string& path) override {
    UniqueHandle directory(CreateFileW(
        ToWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return directory.valid();
  }

  bool CreateDirectory(const std::u16string& path) override {
    return CreateDirectoryW(ToWide(path).c_str(), nullptr) != 0;
  }

  // Console ---------------------------------------------------------------

  OutputKind GetOutputKind() override {
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    if (output == INVALID_HANDLE_VALUE || output == nullptr) return OutputKind::kUnknown;
    switch (GetFileType(output)) {
      case FILE_TYPE_CHAR:
        return OutputKind::kConsole;
      case FILE_TYPE_DISK:
      case FILE_TYPE_PIPE:
        return OutputKind::kFileOrPipe;
      default:
        return OutputKind::kUnknown;
    }
  }

  std::string EncodeForOutput(OutputKind kind, std::u16string_view text) override {
    if (text.empty()) return std::string();
    const UINT code_page = kind == OutputKind::kConsole ? GetConsoleOutputCP() : GetACP();
    const std::wstring wide = ToWide(text);
    const int wide_length = static_cast<int>(wide.size());
    const int length =
        WideCharToMultiByte(code_page, 0, wide.data(), wide_length, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(std::max(length, 0)), '\0');
    if (length > 0) {
      WideCharToMultiByte(code_page, 0, wide.data(), wide_length, bytes.data(), length, nullptr,
                          nullptr);
    }
    return bytes;
  }

  uint32_t WriteStandardOutput(std::string_view bytes) override {
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    if (output == INVALID_HANDLE_VALUE || output == nullptr) return kErrorInvalidHandle;
    return WriteAll(output, bytes) ? 0 : GetLastError();
  }

  void WriteStandardError(std::string_view bytes) override {
    const HANDLE error_output = GetStdHandle(STD_ERROR_HANDLE);
    if (error_output != INVALID_HANDLE_VALUE && error_output != nullptr) {
      WriteAll(error_output, bytes);
    }
  }

  InputResult ReadStandardInputLine() override {
    constexpr char kCtrlZ = 0x1A;
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    // One byte at a time, so that nothing after the line is taken from a shared input.
    for (;;) {
      char byte = 0;
      DWORD read = 0;
      if (!ReadFile(input, &byte, 1, &read, nullptr)) {
        const DWORD error = GetLastError();
        return {error == ERROR_BROKEN_PIPE ? 0 : static_cast<uint32_t>(error)};
      }
      if (read == 0 || byte == '\n' || byte == kCtrlZ) return {};
    }
  }

  void SetConsoleTitle(const std::u16string& title) override {
    SetConsoleTitleW(ToWide(title).c_str());
  }

  // System ----------------------------------------------------------------

  std::u16string GetSystemDirectory() override {
    return ReadGrowingText(
               [](wchar_t* buffer, DWORD size) { return GetSystemDirectoryW(buffer, size); })
        .value_or(std::u16string());
  }

  void StartHidden(const std::u16string& command_line) override {
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into the command line, so it gets a copy of its own. A console
    // program would share our console and print there; CREATE_NO_WINDOW gives it a hidden one.
    std::wstring writable = ToWide(command_line);
    if (CreateProcessW(nullptr, writable.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                       nullptr, &startup, &process)) {
      CloseHandle(process.hThread);
      CloseHandle(process.hProcess);
    }
  }
};

}  // namespace

Platform& SystemPlatform() {
  static Win32Platform platform;
  return platform;
}

}  // namespace quarnel
