// PlatformWin32.cpp: the platform over the Win32 API, for the Windows program.
#ifndef _WIN32_WINNT
#define _WIN32_WINNT 0x0600  // Windows Vista, the oldest system the program supports
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After <windows.h>, which they build on.
#include <restartmanager.h>
#include <sddl.h>
// <windows.h> renames these to their A or W forms; the platform's own members bear the plain names.
#undef CreateDirectory
#undef GetCommandLine
#undef GetEnvironmentVariable
#undef GetSystemDirectory
#undef SetConsoleTitle

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Platform.h"
#include "text/Fnv1a.h"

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
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    std::swap(handle_, other.handle_);
    return *this;
  }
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

// The last part of `path`.
std::wstring FileNameOf(const std::wstring& path) {
  const size_t separator = path.find_last_of(L"\\/");
  return separator == std::wstring::npos ? path : path.substr(separator + 1);
}

// Creates a new, empty file beside `target` that nobody else may open; its name is in `name`.
HANDLE CreateTemporaryBeside(const std::wstring& target, std::wstring& name) {
  const std::wstring file_name = FileNameOf(target);
  for (unsigned attempt = 0;; ++attempt) {
    const std::u16string temporary =
        NewTemporaryFileName(std::u16string(file_name.begin(), file_name.end()));
    name = DirectoryOf(target) + L"\\" + ToWide(temporary);
    HANDLE handle = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS || attempt > 100) {
      return handle;
    }
  }
}

// Removes a temporary file, whatever attributes it was given.
void DeleteTemporary(const std::wstring& name) {
  SetFileAttributesW(name.c_str(), FILE_ATTRIBUTE_NORMAL);
  DeleteFileW(name.c_str());
}

// Writes all of `bytes`. A file write that takes fewer bytes than asked is a failure; standard
// output may take a part at a time.
enum class ShortWrite { kFails, kContinues };

bool WriteAll(HANDLE handle, std::string_view bytes, ShortWrite short_write) {
  while (!bytes.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 24));
    DWORD written = 0;
    if (!WriteFile(handle, bytes.data(), chunk, &written, nullptr)) return false;
    if (written == 0 || (written < chunk && short_write == ShortWrite::kFails)) {
      SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    bytes.remove_prefix(written);
  }
  return true;
}

bool IsSharingError(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

// Pauses between tries of a step that another program holds the file against, for a few seconds
// in all: an antivirus scanner or a sync tool lets go soon.
class HeldFileRetry {
 public:
  // Whether `error` is worth another try; pauses before it.
  bool Again(DWORD error) {
    if (!IsSharingError(error) || waited_ >= kLimitMilliseconds) return false;
    ::Sleep(pause_);
    waited_ += pause_;
    pause_ = std::min<DWORD>(pause_ * 2, 500);
    return true;
  }

 private:
  static constexpr DWORD kLimitMilliseconds = 3000;
  DWORD pause_ = 10;
  DWORD waited_ = 0;
};

// The version of the open file that `info` describes.
FileVersion VersionOf(const BY_HANDLE_FILE_INFORMATION& info) {
  return {.exists = true,
          .volume = info.dwVolumeSerialNumber,
          .index = (uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow,
          .size = (uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow,
          .last_write = (uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32) |
                        info.ftLastWriteTime.dwLowDateTime};
}

// Whether the file at `target` is still `expected`, the version that was read (or still missing):
// 0, kErrorChangedMeanwhile, or the error that kept it from being looked at. It is opened for its
// attributes alone, which no share mode refuses, so that a reader that holds it does not make
// this step fail.
DWORD CompareVersion(const std::wstring& target, const FileVersion& expected) {
  FileVersion now;
  UniqueHandle file(CreateFileW(target.c_str(), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (file.valid()) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file.get(), &info)) return GetLastError();
    now = VersionOf(info);
  } else if (const DWORD error = GetLastError();
             error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) {
    return error;
  }
  return now == expected ? 0 : kErrorChangedMeanwhile;
}

// ReplaceFileW reports that a step failed (1175-1177), not why. The target opened as ReplaceFileW
// opens it tells the cause, such as another process that holds it (32).
DWORD UnderlyingReplaceError(const std::wstring& target, DWORD error) {
  if (error != ERROR_UNABLE_TO_REMOVE_REPLACED && error != ERROR_UNABLE_TO_MOVE_REPLACEMENT &&
      error != ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
    return error;
  }
  UniqueHandle probe(CreateFileW(target.c_str(), GENERIC_READ | DELETE | SYNCHRONIZE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  return probe.valid() ? error : GetLastError();
}

// Moves the parked old file back to `target`, trying again while something holds it.
bool MoveBack(const std::wstring& backup, const std::wstring& target) {
  HeldFileRetry retry;
  while (!MoveFileExW(backup.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) {
    if (!retry.Again(GetLastError())) return false;
  }
  return true;
}

// Puts the written temporary file in the place of the existing `target`. The old file is parked
// under a backup name so that a failure half-way can put it back. Before each try, `unchanged()`
// says whether the target may still be replaced (0, or the error that ends the replace). Returns 0
// or the cause of the failure.
template <typename Unchanged>
DWORD ReplaceExisting(const std::wstring& target, const std::wstring& temporary,
                      Unchanged unchanged) {
  const std::wstring backup = temporary + L".old";
  HeldFileRetry retry;
  for (;;) {
    // A pause for a held file is time in which another program may write it.
    if (const DWORD error = unchanged(); error != 0) {
      if (!retry.Again(error)) return error;
      continue;
    }
    if (ReplaceFileW(target.c_str(), temporary.c_str(), backup.c_str(), 0, nullptr, nullptr)) {
      // A backup that cannot go now is stale for the next run, which removes it.
      HeldFileRetry delete_retry;
      while (!DeleteFileW(backup.c_str()) && delete_retry.Again(GetLastError())) {
      }
      return 0;
    }
    DWORD error = GetLastError();
    // The target was moved to the backup name but the new file did not take its place.
    if (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2 && !MoveBack(backup, target)) {
      return GetLastError();
    }
    error = UnderlyingReplaceError(target, error);
    if (!retry.Again(error)) return error;
  }
}

// The head of a symbolic link's reparse data, laid out as REPARSE_DATA_BUFFER, which the
// user-mode headers leave out.
struct SymbolicLinkReparseData {
  ULONG tag;
  USHORT data_length;
  USHORT reserved;
  USHORT substitute_name_offset;
  USHORT substitute_name_length;
  USHORT print_name_offset;
  USHORT print_name_length;
  ULONG flags;
  WCHAR names[1];
};

// The file that the symbolic link `link` names, read from the link itself, so that it is known
// also where that file does not exist.
std::optional<std::wstring> ReadSymbolicLink(const std::wstring& link) {
  UniqueHandle file(CreateFileW(
      link.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.valid()) return std::nullopt;
  std::vector<unsigned char> buffer(MAXIMUM_REPARSE_DATA_BUFFER_SIZE);
  DWORD size = 0;
  if (!DeviceIoControl(file.get(), FSCTL_GET_REPARSE_POINT, nullptr, 0, buffer.data(),
                       static_cast<DWORD>(buffer.size()), &size, nullptr)) {
    return std::nullopt;
  }
  const auto* data = reinterpret_cast<const SymbolicLinkReparseData*>(buffer.data());
  if (size < offsetof(SymbolicLinkReparseData, names) || data->tag != IO_REPARSE_TAG_SYMLINK) {
    return std::nullopt;
  }
  const size_t names_size = size - offsetof(SymbolicLinkReparseData, names);
  const auto name_at = [&](USHORT offset, USHORT length) {
    if (size_t{offset} + length > names_size) return std::wstring();
    return std::wstring(data->names + offset / sizeof(wchar_t), length / sizeof(wchar_t));
  };
  std::wstring name = name_at(data->print_name_offset, data->print_name_length);
  if (name.empty()) {
    name = name_at(data->substitute_name_offset, data->substitute_name_length);
    if (name.starts_with(L"\\??\\")) name.erase(0, 4);
  }
  if (name.empty()) return std::nullopt;
  if ((data->flags & SYMLINK_FLAG_RELATIVE) != 0) name = DirectoryOf(link) + L"\\" + name;
  return name;
}

// A name for the edit lock of `path`: the same for every spelling of its full path.
std::wstring EditLockName(const std::wstring& full_path) {
  Fnv1a64 hash;
  for (wchar_t unit : full_path) hash.Add(static_cast<uint64_t>(towupper(unit)));
  wchar_t digits[17] = {};
  swprintf(digits, 17, L"%016llx", static_cast<unsigned long long>(hash.Value()));
  return std::wstring(L"quarnel-edit-") + digits;
}

// Removes what killed runs left beside `target` (see Platform::RemoveStaleTemporaries).
void RemoveStaleTemporariesBeside(const std::wstring& target) {
  const std::wstring folder = DirectoryOf(target);
  const std::wstring file_name = FileNameOf(target);
  const std::u16string file_name16(file_name.begin(), file_name.end());
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW((target + L".quarnel-*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  std::vector<std::pair<std::wstring, TemporaryKind>> names;
  do {
    const TemporaryKind kind =
        TemporaryKindOf(FromWide(found.cFileName, wcslen(found.cFileName)), file_name16);
    // Only regular files: a folder or a link of that name is nobody's leftover of ours.
    if (kind != TemporaryKind::kNone &&
        (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0) {
      names.emplace_back(folder + L"\\" + found.cFileName, kind);
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
  for (const auto& [name, kind] : names) {
    if (kind == TemporaryKind::kParked &&
        GetFileAttributesW(target.c_str()) == INVALID_FILE_ATTRIBUTES &&
        GetLastError() == ERROR_FILE_NOT_FOUND && MoveBack(name, target)) {
      continue;
    }
    DeleteTemporary(name);
  }
}

// A function of a library loaded at run time, as its type `Function`; nullptr where it is missing.
// The cast goes through void (*)(), which every function pointer may become and come back from.
template <typename Function>
Function LibraryFunction(HMODULE library, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
}

// The programs that the Restart Manager finds holding the file `name`: loaded from System32 at
// run time, so that no DLL planted beside the program runs with its rights and the program's
// imports stay Windows' core DLLs. Nothing where it is missing or answers nothing.
std::vector<FileHolder> RestartManagerHolders(const std::wstring& name) {
  HMODULE library = LoadLibraryExW(L"rstrtmgr.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (library == nullptr) return {};
  std::vector<FileHolder> holders;
  const auto start = LibraryFunction<decltype(&RmStartSession)>(library, "RmStartSession");
  const auto register_resources =
      LibraryFunction<decltype(&RmRegisterResources)>(library, "RmRegisterResources");
  const auto get_list = LibraryFunction<decltype(&RmGetList)>(library, "RmGetList");
  const auto end = LibraryFunction<decltype(&RmEndSession)>(library, "RmEndSession");
  DWORD session = 0;
  WCHAR key[CCH_RM_SESSION_KEY + 1] = {};
  if (start != nullptr && register_resources != nullptr && get_list != nullptr && end != nullptr &&
      start(&session, 0, key) == ERROR_SUCCESS) {
    LPCWSTR files[] = {name.c_str()};
    std::vector<RM_PROCESS_INFO> found;
    DWORD status = register_resources(session, 1, files, 0, nullptr, 0, nullptr);
    // The list may grow between the call that sizes it and the one that fills it.
    bool listed = false;
    for (int tries = 0; status == ERROR_SUCCESS && !listed && tries < 8; ++tries) {
      UINT needed = 0;
      UINT count = static_cast<UINT>(found.size());
      DWORD reasons = 0;
      status = get_list(session, &needed, &count, found.empty() ? nullptr : found.data(), &reasons);
      if (status == ERROR_MORE_DATA) {
        found.resize(needed);
        status = ERROR_SUCCESS;
      } else if (status == ERROR_SUCCESS) {
        found.resize(std::min<size_t>(count, found.size()));
        listed = true;
      }
    }
    if (listed) {
      for (const RM_PROCESS_INFO& process : found) {
        FileHolder holder;
        holder.process_id = process.Process.dwProcessId;
        holder.name =
            FromWide(process.strAppName, wcsnlen(process.strAppName, CCH_RM_MAX_APP_NAME + 1));
        if (process.ApplicationType == RmService) {
          holder.service = FromWide(process.strServiceShortName,
                                    wcsnlen(process.strServiceShortName, CCH_RM_MAX_SVC_NAME + 1));
        }
        holders.push_back(std::move(holder));
      }
    }
    end(session);
  }
  FreeLibrary(library);
  return holders;
}

// Only administrators and the system may open the edit lock's mutex: a caller without
// administrator rights can neither wait on it nor hold it.
constexpr wchar_t kEditLockSecurity[] = L"D:P(A;;GA;;;BA)(A;;GA;;;SY)";

// A file replaced as Platform::BeginReplace says, in named steps: ResolveTarget, CheckTarget,
// CreateTemporary; then Write; then CarryAttributes, Flush, CheckUnchanged, PutInPlace (which
// checks again before each of its tries).
class Win32Replacement final : public FileReplacement {
 public:
  Win32Replacement() = default;
  Win32Replacement(const Win32Replacement&) = delete;
  Win32Replacement& operator=(const Win32Replacement&) = delete;
  ~Win32Replacement() override {
    file_.Close();
    if (temporary_left_) DeleteTemporary(temporary_);
  }

  FileResult Begin(Platform& platform, const std::u16string& path, ProtectedTarget protected_target,
                   const std::optional<FileVersion>& expected) {
    expected_ = expected;
    FileResult result = ResolveTarget(platform, path);
    if (result.ok()) result = CheckTarget(protected_target);
    if (result.ok()) result = CreateTemporary();
    return result;
  }

  FileResult Write(BytePieces pieces) override {
    for (const std::string_view piece : pieces) {
      if (!WriteAll(file_.get(), piece, ShortWrite::kFails)) {
        return Fail(FileStep::kWrite, GetLastError());
      }
    }
    return {};
  }

  FileResult Commit() override {
    FileResult result = CarryAttributes();
    if (result.ok()) result = Flush();
    if (result.ok()) result = CheckUnchanged();
    if (result.ok()) result = PutInPlace();
    return result;
  }

 private:
  // The file that `path` leads to: the full path first, so that the temporary file is made in the
  // target's own folder also for a drive-relative path such as D:hosts.bak; through a symbolic
  // link, the file it leads to is replaced and the link stays. Every existing target is resolved,
  // since Wine shows a Unix link without the reparse-point bit.
  FileResult ResolveTarget(Platform& platform, const std::u16string& path) {
    const std::u16string full_path = platform.GetFullPath(path);
    target_ = ToWide(full_path);
    attributes_ = platform.GetAttributes(full_path, &attributes_error_);
    if (attributes_ == kInvalidAttributes) return {};
    if (const std::optional<std::u16string> final_path = platform.GetLinkTarget(full_path)) {
      target_ = ToWide(*final_path);
      attributes_ = platform.GetAttributes(*final_path, &attributes_error_);
    } else if ((attributes_ & kAttributeReparsePoint) != 0) {
      // A link to a file that does not exist yet: that file is created.
      const std::optional<std::wstring> link_target = ReadSymbolicLink(target_);
      if (!link_target) {
        const DWORD link_error = GetLastError();
        return {link_error != 0 ? link_error : kErrorFileNotFound, FileStep::kCreate};
      }
      const std::u16string made =
          platform.GetFullPath(std::u16string(link_target->begin(), link_target->end()));
      target_ = ToWide(made);
      attributes_ = platform.GetAttributes(made, &attributes_error_);
    }
    return {};
  }

  // Only a regular file is replaced, and a protected one only when asked. Windows refuses to
  // create a protected file anew; refusing here keeps that rule where the system would not
  // enforce it (an administrator, or Wine run by root).
  FileResult CheckTarget(ProtectedTarget protected_target) {
    if (!TargetExists() && attributes_error_ != ERROR_FILE_NOT_FOUND) {
      return {attributes_error_, FileStep::kCreate};
    }
    if (TargetExists() && (attributes_ & (kAttributeDirectory | kAttributeReparsePoint)) != 0) {
      return {kErrorAccessDenied, FileStep::kCreate, Refusal::kNotRegularFile};
    }
    if (IsProtected() && protected_target == ProtectedTarget::kRefuse) {
      return {kErrorAccessDenied, FileStep::kCreate, Refusal::kProtected};
    }
    return {};
  }

  FileResult CreateTemporary() {
    file_ = UniqueHandle(CreateTemporaryBeside(target_, temporary_));
    if (!file_.valid()) return {GetLastError(), FileStep::kCreate};
    temporary_left_ = true;
    return {};
  }

  // The new file carries the target's whole attribute set before it takes its place, so that the
  // file is protected at every moment. Set through the open handle: nobody else may open it.
  FileResult CarryAttributes() {
    if (!TargetExists()) return {};
    // The attributes that a file may be given; the others (compressed, encrypted, ...) are the
    // file system's to keep.
    constexpr DWORD kSettable = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                                FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_OFFLINE |
                                FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    FILE_BASIC_INFO info{};
    info.FileAttributes = (attributes_ & kSettable) != 0 ? attributes_ & kSettable
                                                         : FILE_ATTRIBUTE_NORMAL;
    if (!SetFileInformationByHandle(file_.get(), FileBasicInfo, &info, sizeof(info))) {
      return Fail(FileStep::kAttributes, GetLastError());
    }
    return {};
  }

  FileResult Flush() {
    if (!FlushFileBuffers(file_.get())) return Fail(FileStep::kFlush, GetLastError());
    if (!file_.Close()) return Fail(FileStep::kWrite, GetLastError());
    return {};
  }

  // The file in the target's place is still the version that was read, or still missing: looked
  // at before the target's protection is lifted, and again right before each try of the replace.
  FileResult CheckUnchanged() {
    if (const DWORD error = Unchanged(); error != 0) return Fail(FileStep::kReplace, error);
    return {};
  }
  DWORD Unchanged() const { return expected_ ? CompareVersion(target_, *expected_) : 0; }

  // The target's own protection is lifted only for the replace, which needs write access to it,
  // and comes back if the replace fails.
  FileResult PutInPlace() {
    if (!TargetExists()) {
      if (!MoveFileExW(temporary_.c_str(), target_.c_str(), MOVEFILE_WRITE_THROUGH)) {
        DWORD error = GetLastError();
        // Another program made the file after the check that it was still missing.
        if (expected_ && (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)) {
          error = kErrorChangedMeanwhile;
        }
        return Fail(FileStep::kReplace, error);
      }
      temporary_left_ = false;
      return {};
    }
    if (IsProtected() &&
        !SetFileAttributesW(target_.c_str(),
                            (attributes_ & ~kProtectiveAttributes) | FILE_ATTRIBUTE_ARCHIVE)) {
      return Fail(FileStep::kAttributes, GetLastError());
    }
    if (const DWORD replace_error =
            ReplaceExisting(target_, temporary_, [this] { return Unchanged(); });
        replace_error != 0) {
      if (IsProtected()) SetFileAttributesW(target_.c_str(), attributes_);
      return Fail(FileStep::kReplace, replace_error);
    }
    temporary_left_ = false;
    if (GetFileAttributesW(target_.c_str()) != attributes_ &&
        !SetFileAttributesW(target_.c_str(), attributes_)) {
      return {GetLastError(), FileStep::kAttributes};
    }
    return {};
  }

  bool TargetExists() const { return attributes_ != kInvalidAttributes; }
  bool IsProtected() const { return TargetExists() && (attributes_ & kProtectiveAttributes) != 0; }

  // The temporary file goes at once: a failed step leaves nothing behind.
  FileResult Fail(FileStep step, DWORD code) {
    file_.Close();
    DeleteTemporary(temporary_);
    temporary_left_ = false;
    return {code, step};
  }

  std::optional<FileVersion> expected_;
  std::wstring target_;
  uint32_t attributes_ = kInvalidAttributes;
  uint32_t attributes_error_ = 0;
  std::wstring temporary_;
  UniqueHandle file_{INVALID_HANDLE_VALUE};
  bool temporary_left_ = false;  // the temporary file exists and is not in the target's place
};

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

  // Opens the file at `path` for reading into `file`: others may read it meanwhile, not write it.
  FileResult OpenForReading(const std::u16string& path, UniqueHandle& file) {
    const std::wstring name = ToWide(path);
    HeldFileRetry retry;
    HANDLE handle = INVALID_HANDLE_VALUE;
    for (;;) {
      handle = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
      if (handle != INVALID_HANDLE_VALUE || !retry.Again(GetLastError())) break;
    }
    file = UniqueHandle(handle);
    if (!file.valid()) return {GetLastError(), FileStep::kOpen};
    // A pipe or a device is no text file: it could block or never end.
    if (GetFileType(file.get()) != FILE_TYPE_DISK) {
      return {kErrorAccessDenied, FileStep::kOpen, Refusal::kNotRegularFile};
    }
    return {};
  }

  using Platform::ReadWholeFile;
  FileResult ReadWholeFile(const std::u16string& path, ByteBuffer& bytes,
                           FileVersion* version) override {
    bytes = ByteBuffer();
    UniqueHandle file(INVALID_HANDLE_VALUE);
    if (const FileResult opened = OpenForReading(path, file); !opened.ok()) return opened;
    if (version != nullptr) {
      BY_HANDLE_FILE_INFORMATION info{};
      if (!GetFileInformationByHandle(file.get(), &info)) return {GetLastError(), FileStep::kOpen};
      *version = VersionOf(info);
    }
    // Read straight into a buffer of the file's size; the byte beyond it finds the end at once,
    // and the buffer grows only for a file that grows meanwhile.
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size)) size.QuadPart = 0;
    bytes.Reserve(static_cast<size_t>(size.QuadPart) + 1);
    for (;;) {
      if (bytes.size() == bytes.capacity()) {
        bytes.Reserve(bytes.capacity() + std::max<size_t>(bytes.capacity() / 2, 4096));
      }
      const DWORD chunk =
          static_cast<DWORD>(std::min<size_t>(bytes.capacity() - bytes.size(), 1u << 30));
      DWORD read = 0;
      if (!ReadFile(file.get(), bytes.data() + bytes.size(), chunk, &read, nullptr)) {
        const DWORD error = GetLastError();
        bytes = ByteBuffer();
        return {error, FileStep::kRead};
      }
      if (read == 0) break;
      bytes.Resize(bytes.size() + read);
    }
    return {};
  }

  FileResult ReadFileBlocks(const std::u16string& path, size_t block_size,
                            const std::function<bool(std::string_view)>& take) override {
    UniqueHandle file(INVALID_HANDLE_VALUE);
    if (const FileResult opened = OpenForReading(path, file); !opened.ok()) return opened;
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(block_size, 1u << 30));
    const std::unique_ptr<char[]> block(new char[chunk]);
    for (;;) {
      DWORD read = 0;
      if (!ReadFile(file.get(), block.get(), chunk, &read, nullptr)) {
        return {GetLastError(), FileStep::kRead};
      }
      if (read == 0 || !take(std::string_view(block.get(), read))) break;
    }
    return {};
  }

  FileResult BeginReplace(const std::u16string& path, ProtectedTarget protected_target,
                          const std::optional<FileVersion>& expected,
                          std::unique_ptr<FileReplacement>& replacement) override {
    auto started = std::make_unique<Win32Replacement>();
    FileResult result = started->Begin(*this, path, protected_target, expected);
    if (result.ok()) replacement = std::move(started);
    return result;
  }

  uint32_t AcquireEditLock(const std::u16string& path, uint32_t milliseconds) override {
    ReleaseEditLock();
    const std::wstring full_path = ToWide(GetFullPath(path));
    const std::wstring name = EditLockName(full_path);
    // Every session's runs share one lock in the global namespace. Making an object there takes
    // the privilege to create global objects, which callers without administrator rights lack,
    // so they cannot make the mutex before the program does; and the mutex's security lets only
    // administrators and the system open it once made.
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(kEditLockSecurity, SDDL_REVISION_1,
                                                              &descriptor, nullptr)) {
      return GetLastError();
    }
    SECURITY_ATTRIBUTES security{sizeof(security), descriptor, FALSE};
    HANDLE mutex = CreateMutexW(&security, FALSE, (L"Global\\" + name).c_str());
    const DWORD create_error = GetLastError();
    LocalFree(descriptor);
    if (mutex == nullptr) return create_error;
    switch (WaitForSingleObject(mutex, milliseconds)) {
      case WAIT_OBJECT_0:
      case WAIT_ABANDONED:  // a run before was killed; its edit was whole or never happened
        break;
      case WAIT_TIMEOUT:
        CloseHandle(mutex);
        return kErrorSharingViolation;
      default: {
        const DWORD error = GetLastError();
        CloseHandle(mutex);
        return error;
      }
    }
    edit_lock_ = mutex;
    return 0;
  }

  void ReleaseEditLock() override {
    if (edit_lock_ == nullptr) return;
    ReleaseMutex(edit_lock_);
    CloseHandle(edit_lock_);
    edit_lock_ = nullptr;
  }

  void RemoveStaleTemporaries(const std::u16string& path) override {
    const std::u16string full_path = GetFullPath(path);
    RemoveStaleTemporariesBeside(ToWide(full_path));
    if (const auto final_path = GetLinkTarget(full_path); final_path && *final_path != full_path) {
      RemoveStaleTemporariesBeside(ToWide(*final_path));
    }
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

  uint32_t SetAttributes(const std::u16string& path, uint32_t attributes) override {
    return SetFileAttributesW(ToWide(path).c_str(), attributes) ? 0 : GetLastError();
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

  bool IsOpenElsewhere(const std::u16string& path) override {
    // Opened to read its data: an open for its attributes alone would meet no share mode.
    UniqueHandle file(CreateFileW(ToWide(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    return !file.valid() && GetLastError() == ERROR_SHARING_VIOLATION;
  }

  std::vector<FileHolder> GetFileHolders(const std::u16string& path) override {
    return RestartManagerHolders(ToWide(GetFullPath(path)));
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

  bool WritesUtf8(OutputKind kind) override {
    return (kind == OutputKind::kConsole ? GetConsoleOutputCP() : GetACP()) == CP_UTF8;
  }

  uint32_t WriteStandardOutput(std::string_view bytes) override {
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    if (output == INVALID_HANDLE_VALUE || output == nullptr) return kErrorInvalidHandle;
    return WriteAll(output, bytes, ShortWrite::kContinues) ? 0 : GetLastError();
  }

  void WriteStandardError(std::string_view bytes) override {
    const HANDLE error_output = GetStdHandle(STD_ERROR_HANDLE);
    if (error_output != INVALID_HANDLE_VALUE && error_output != nullptr) {
      WriteAll(error_output, bytes, ShortWrite::kContinues);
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

  FileResult ReadStandardInput(ByteBuffer& bytes) override {
    constexpr DWORD kPiece = 64 * 1024;
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    if (input == nullptr || input == INVALID_HANDLE_VALUE) return {};
    for (;;) {
      bytes.Reserve(bytes.size() + kPiece);
      DWORD read = 0;
      if (!ReadFile(input, bytes.data() + bytes.size(), kPiece, &read, nullptr)) {
        const DWORD error = GetLastError();
        if (error == ERROR_BROKEN_PIPE) return {};
        return {static_cast<uint32_t>(error), FileStep::kRead};
      }
      if (read == 0) return {};
      bytes.Resize(bytes.size() + read);
    }
  }

  void SetConsoleTitle(const std::u16string& title) override {
    SetConsoleTitleW(ToWide(title).c_str());
  }

  // System ----------------------------------------------------------------

  TokenKind GetTokenKind() override {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return TokenKind::kUnknown;
    UniqueHandle owned(token);
    TOKEN_ELEVATION_TYPE type{};
    DWORD size = 0;
    if (!GetTokenInformation(token, TokenElevationType, &type, sizeof(type), &size)) {
      return TokenKind::kUnknown;
    }
    if (type == TokenElevationTypeFull) return TokenKind::kElevated;
    if (type == TokenElevationTypeLimited) return TokenKind::kFilteredAdministrator;
    // No split token: User Account Control is off, or the account is the built-in administrator,
    // the system, or a standard user; only the token's own elevation tells them apart.
    TOKEN_ELEVATION elevation{};
    if (!GetTokenInformation(token, TokenElevation, &elevation, sizeof(elevation), &size)) {
      return TokenKind::kUnknown;
    }
    return elevation.TokenIsElevated != 0 ? TokenKind::kElevated : TokenKind::kStandardUser;
  }

  std::optional<std::u16string> GetResolverDataFolder() override {
    constexpr wchar_t kKey[] = L"SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters";
    std::vector<wchar_t> value(MAX_PATH + 1);
    DWORD type = 0;
    for (;;) {
      DWORD size = static_cast<DWORD>(value.size() * sizeof(wchar_t));
      // Read as stored and expanded below: RegGetValueW expands only without a type filter
      // that names REG_EXPAND_SZ.
      const LSTATUS status = RegGetValueW(HKEY_LOCAL_MACHINE, kKey, L"DataBasePath",
                                          RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND,
                                          &type, value.data(), &size);
      if (status == ERROR_SUCCESS) break;
      if (status != ERROR_MORE_DATA) return std::nullopt;
      value.resize(size / sizeof(wchar_t) + 1);
    }
    std::optional<std::u16string> folder = FromWide(value.data(), wcslen(value.data()));
    if (type == REG_EXPAND_SZ) {
      const std::wstring stored(value.data());
      folder = ReadGrowingText([&](wchar_t* buffer, DWORD size) {
        return ExpandEnvironmentStringsW(stored.c_str(), buffer, size);
      });
      // ExpandEnvironmentStringsW counts the final null in what it needs and what it wrote.
      if (folder && !folder->empty() && folder->back() == u'\0') folder->pop_back();
    }
    if (!folder || folder->empty()) return std::nullopt;
    const DWORD attributes = GetFileAttributesW(ToWide(*folder).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      return std::nullopt;
    }
    return folder;
  }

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

 private:
  HANDLE edit_lock_ = nullptr;  // the named mutex, while the edit lock is held
};

}  // namespace

Platform& SystemPlatform() {
  static Win32Platform platform;
  return platform;
}

}  // namespace quarnel
