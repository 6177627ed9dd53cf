// PlatformPosix.cpp: the Windows services emulated on POSIX, for development and tests.
//
// Paths take slashes for backslashes. Errors are reported with Windows codes and Windows' own
// words. ReadOnly is the owner's write bit; Hidden, System and Archive live in an extended
// attribute, and a file without it carries Archive alone, as a new Windows file does. There are no
// share modes: no other program can hold a file against a read or a replace, and no lock that a
// mere reader may take on a file (flock, fcntl) is waited for.
#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/LargePages.h"
#include "platform/Platform.h"
#include "platform/WindowsErrorTexts.h"
#include "text/Utf.h"

namespace quarnel {
namespace {

constexpr const char* kAttributeName = "user.quarnel.attributes";
// The attributes kept in the extended attribute: all but ReadOnly (the mode) and the kinds.
constexpr uint32_t kStoredAttributes =
    ~(kAttributeReadOnly | kAttributeDirectory | kAttributeReparsePoint | kAttributeNormal);

// Closes a descriptor on every path.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  FileDescriptor& operator=(FileDescriptor&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Gives up the descriptor, which the caller closes.
  int Release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// Files from this size on are closed aside (CloseAside): below it, starting a thread would cost
// about what the close does.
constexpr off_t kCloseAsideBytes = off_t{1} << 20;
// A written file's write-back is begun every this many bytes: few calls, and enough parts of a
// large file for most of it to be on the disk by the time it is flushed.
constexpr off_t kWritebackBytes = off_t{4} << 20;

// Closes `file` on a thread of its own: the last descriptor of a file that was replaced frees its
// pages as it closes, some milliseconds for a file of tens of megabytes, which the run need not
// wait for. Where no thread can be started, `file` closes where it goes.
void CloseAside(FileDescriptor& file) {
  if (!file.valid()) return;
  try {
    std::thread([fd = file.get()] { ::close(fd); }).detach();
    file.Release();
  } catch (const std::system_error&) {
  }
}

std::string NativePath(const std::u16string& path) {
  std::string native = ToUtf8(path);
  for (char& c : native) {
    if (c == '\\') c = '/';
  }
  return native;
}

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool DirectoryExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The one place where errno becomes a Windows error code. `path` tells a missing file
// (kErrorFileNotFound) from a missing directory on its way (kErrorPathNotFound).
uint32_t WindowsError(int error, const std::string& path = {}) {
  switch (error) {
    case 0:
      return 0;
    case ENOENT:
      return !path.empty() && !DirectoryExists(DirectoryOf(path)) ? kErrorPathNotFound
                                                                  : kErrorFileNotFound;
    case ENOTDIR:
      return kErrorPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
      return kErrorAccessDenied;
    case EROFS:
      return kErrorWriteProtect;
    case EWOULDBLOCK:
      return kErrorSharingViolation;
    case ENOSPC:
    case EDQUOT:
      return kErrorDiskFull;
    case EPIPE:
      return kErrorBrokenPipe;
    case EBADF:
      return kErrorInvalidHandle;
    case EEXIST:
      return kErrorAlreadyExists;
    case EINVAL:
      return kErrorInvalidParameter;
    case ENAMETOOLONG:
      return kErrorFilenameTooLong;
    case EMFILE:
    case ENFILE:
      return kErrorTooManyOpenFiles;
    case ELOOP:
      return kErrorCantResolveFilename;
    case EIO:
      return kErrorIoDevice;
    default:
      return kErrorGenFailure;
  }
}

// Writes all of `bytes` to `fd`; returns 0 or errno.
int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return 0;
}

// Writes all of `pieces`, one after the other, to `fd` with as few calls as the system allows;
// returns 0 or errno.
int WriteAll(int fd, BytePieces pieces) {
  std::vector<iovec> vectors;
  for (const std::string_view piece : pieces) {
    if (!piece.empty()) vectors.push_back({const_cast<char*>(piece.data()), piece.size()});
  }
  size_t first = 0;
  while (first < vectors.size()) {
    const int count = static_cast<int>(std::min<size_t>(vectors.size() - first, IOV_MAX));
    ssize_t written = ::writev(fd, vectors.data() + first, count);
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // A short write ends inside some piece: the rest of it goes next.
    while (first < vectors.size() && static_cast<size_t>(written) >= vectors[first].iov_len) {
      written -= static_cast<ssize_t>(vectors[first].iov_len);
      ++first;
    }
    if (written > 0) {
      vectors[first].iov_base = static_cast<char*>(vectors[first].iov_base) + written;
      vectors[first].iov_len -= static_cast<size_t>(written);
    }
  }
  return 0;
}

// The stored attributes of a file, Archive alone when none are stored.
uint32_t StoredAttributes(const std::string& path) {
  char value[16] = {};
  const ssize_t size = ::getxattr(path.c_str(), kAttributeName, value, sizeof(value) - 1);
  if (size <= 0) return kAttributeArchive;
  return static_cast<uint32_t>(std::strtoul(value, nullptr, 10));
}

// Returns 0 or errno.
int StoreAttributes(const std::string& path, uint32_t attributes) {
  const std::string value = std::to_string(attributes & kStoredAttributes);
  return ::setxattr(path.c_str(), kAttributeName, value.data(), value.size(), 0) == 0 ? 0 : errno;
}

// The value that stores a file's attributes as it stands, into `value`; nothing when none is
// stored. Returns 0 or errno.
int ReadStoredValue(const std::string& path, std::optional<std::string>& value) {
  value.reset();
  const ssize_t size = ::getxattr(path.c_str(), kAttributeName, nullptr, 0);
  if (size < 0) return errno == ENODATA ? 0 : errno;
  std::string read(static_cast<size_t>(size), '\0');
  const ssize_t got = ::getxattr(path.c_str(), kAttributeName, read.data(), read.size());
  if (got < 0) return errno;
  read.resize(static_cast<size_t>(got));
  value = std::move(read);
  return 0;
}

// Puts back `value` as ReadStoredValue read it. It undoes a step after another failed, so its own
// failure has nothing left to report.
void RestoreStoredValue(const std::string& path, const std::optional<std::string>& value) {
  if (value) {
    ::setxattr(path.c_str(), kAttributeName, value->data(), value->size(), 0);
  } else {
    ::removexattr(path.c_str(), kAttributeName);
  }
}

uint32_t FileAttributes(const std::string& path, const struct stat& info) {
  uint32_t attributes = StoredAttributes(path) & kStoredAttributes;
  if ((info.st_mode & S_IWUSR) == 0) attributes |= kAttributeReadOnly;
  return attributes == 0 ? kAttributeNormal : attributes;
}

// Whether following the link `link` is what the kernel's protected_symlinks rule forbids: a
// link in a sticky folder that everyone may write, owned neither by the folder's owner nor by
// the caller, may have been planted there by another user.
bool IsPlantedLink(const std::string& link, const struct stat& link_info) {
  struct stat folder {};
  if (::stat(DirectoryOf(link).c_str(), &folder) != 0) return false;
  const bool shared = (folder.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
  return shared && link_info.st_uid != folder.st_uid && link_info.st_uid != ::geteuid();
}

// What ResolveLinks returns for a planted link: no errno, since the system would follow it.
constexpr int kPlantedLink = -1;

// Follows the chain of symbolic links that `path` starts, link by link, into `resolved`: the
// file it leads to, which may not exist yet. Returns 0, errno or kPlantedLink.
int ResolveLinks(const std::string& path, std::string& resolved) {
  resolved = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat info {};
    if (::lstat(resolved.c_str(), &info) != 0) return errno == ENOENT ? 0 : errno;
    if (!S_ISLNK(info.st_mode)) return 0;
    if (IsPlantedLink(resolved, info)) return kPlantedLink;
    std::vector<char> buffer(static_cast<size_t>(std::max<off_t>(info.st_size, 255)) + 1);
    const ssize_t size = ::readlink(resolved.c_str(), buffer.data(), buffer.size());
    if (size <= 0) return size < 0 ? errno : ENOENT;
    const std::string target(buffer.data(), static_cast<size_t>(size));
    resolved = target.front() == '/' ? target : DirectoryOf(resolved) + "/" + target;
  }
  return ELOOP;
}

// The failure at `step` of ResolveLinks with `error` on its way to `resolved`.
FileResult ResolveFailure(int error, const std::string& resolved, FileStep step) {
  if (error == kPlantedLink) return {kErrorAccessDenied, step, Refusal::kPlantedLink};
  return {WindowsError(error, resolved), step};
}

// The stored attributes of the open file `fd`: Archive alone when none are stored. Returns 0 or
// errno.
int StoredAttributesOf(int fd, uint32_t& attributes) {
  char value[16] = {};
  const ssize_t size = ::fgetxattr(fd, kAttributeName, value, sizeof(value) - 1);
  attributes = kAttributeArchive;
  if (size < 0) return errno == ENODATA || errno == ENOTSUP ? 0 : errno;
  if (size > 0) attributes = static_cast<uint32_t>(std::strtoul(value, nullptr, 10));
  return 0;
}

// Copies every extended attribute of `from` onto `to`: ACLs and security labels live there as
// well as the program's own. Returns 0 or errno.
int CopyExtendedAttributes(int from, int to) {
  ssize_t size = ::flistxattr(from, nullptr, 0);
  if (size < 0) return errno == ENOTSUP ? 0 : errno;
  std::vector<char> names(static_cast<size_t>(size));
  size = ::flistxattr(from, names.data(), names.size());
  if (size < 0) return errno;
  std::vector<char> value;
  for (size_t pos = 0; pos < static_cast<size_t>(size);) {
    const char* name = names.data() + pos;
    pos += std::char_traits<char>::length(name) + 1;
    const ssize_t length = ::fgetxattr(from, name, nullptr, 0);
    if (length < 0) return errno;
    value.resize(static_cast<size_t>(length));
    const ssize_t read = ::fgetxattr(from, name, value.data(), value.size());
    if (read < 0) return errno;
    if (::fsetxattr(to, name, value.data(), static_cast<size_t>(read), 0) != 0) return errno;
  }
  return 0;
}

// The version of the open file `fd` that `info` describes. Its inode's generation is 0 where the
// file system keeps none.
FileVersion VersionOf(int fd, const struct stat& info) {
  long generation = 0;
  if (::ioctl(fd, FS_IOC_GETVERSION, &generation) != 0) generation = 0;
  return {.exists = true,
          .volume = static_cast<uint64_t>(info.st_dev),
          .index = static_cast<uint64_t>(info.st_ino),
          .generation = static_cast<uint64_t>(generation),
          .size = static_cast<uint64_t>(info.st_size),
          .last_write = static_cast<uint64_t>(info.st_mtim.tv_sec) * 1000000000u +
                        static_cast<uint64_t>(info.st_mtim.tv_nsec)};
}

// The version of the file at `path` now, into `version`: one that is not `exists` where nothing
// is there, and for anything but a regular file its kind's numbers alone. Returns 0 or errno.
int CurrentVersion(const std::string& path, FileVersion& version) {
  version = FileVersion{};
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return errno == ENOENT ? 0 : errno;
  if (!S_ISREG(info.st_mode)) {
    version = {.exists = true,
               .volume = static_cast<uint64_t>(info.st_dev),
               .index = static_cast<uint64_t>(info.st_ino)};
    return 0;
  }
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.valid()) return errno == ENOENT ? 0 : errno;
  if (::fstat(fd.get(), &info) != 0) return errno;
  version = VersionOf(fd.get(), info);
  return 0;
}

std::string FileNameOf(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

// The edit lock of a file: a file beside it that only those who may write the folder can make,
// and that only its owner may open, so that no mere reader can take, share or hold it.
constexpr std::string_view kEditLockSuffix = ".quarnel-lock";

// Creates a new temporary file beside `target` that nobody else may open; its name goes to
// `name`. Returns the descriptor, or -1 with errno set.
int CreateTemporaryBeside(const std::string& target, std::string& name) {
  const std::u16string file_name = FromUtf8Lenient(FileNameOf(target));
  for (int attempt = 0;; ++attempt) {
    name = DirectoryOf(target) + "/" + ToUtf8(NewTemporaryFileName(file_name));
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST || attempt == 100) return fd;
  }
}

// Removes the leftovers of killed runs beside `file` (see Platform::RemoveStaleTemporaries).
void RemoveStaleTemporariesBeside(const std::string& file) {
  DIR* directory = ::opendir(DirectoryOf(file).c_str());
  if (directory == nullptr) return;
  const std::u16string file_name = FromUtf8Lenient(FileNameOf(file));
  std::vector<std::pair<std::string, TemporaryKind>> found;
  while (const dirent* entry = ::readdir(directory)) {
    const TemporaryKind kind = TemporaryKindOf(FromUtf8Lenient(entry->d_name), file_name);
    struct stat info {};
    if (kind != TemporaryKind::kNone &&
        ::fstatat(::dirfd(directory), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(info.st_mode)) {
      found.emplace_back(entry->d_name, kind);
    }
  }
  for (const auto& [name, kind] : found) {
    struct stat info {};
    if (kind == TemporaryKind::kParked && ::lstat(file.c_str(), &info) != 0 && errno == ENOENT &&
        ::renameat(::dirfd(directory), name.c_str(), AT_FDCWD, file.c_str()) == 0) {
      continue;
    }
    ::unlinkat(::dirfd(directory), name.c_str(), 0);
  }
  ::closedir(directory);
}

std::string JoinCommandLine(const std::string& raw) {
  // /proc/self/cmdline: the arguments, each ended by a NUL.
  std::string joined;
  size_t start = 0;
  while (start < raw.size()) {
    size_t end = raw.find('\0', start);
    if (end == std::string::npos) end = raw.size();
    const std::string argument = raw.substr(start, end - start);
    bool needs_quotes = argument.empty();
    for (const char c : argument) needs_quotes = needs_quotes || (c >= 1 && c <= 32);
    if (!joined.empty()) joined += ' ';
    joined += needs_quotes ? "\"" + argument + "\"" : argument;
    start = end + 1;
  }
  return joined;
}

// A file replaced as Platform::BeginReplace says, in named steps: ResolveTarget, CheckTarget,
// CreateTemporary; then Write; then CarryAttributes, Flush, CheckUnchanged, PutInPlace.
class PosixReplacement final : public FileReplacement {
 public:
  PosixReplacement() = default;
  PosixReplacement(const PosixReplacement&) = delete;
  PosixReplacement& operator=(const PosixReplacement&) = delete;
  ~PosixReplacement() override {
    if (temporary_left_) ::unlink(temporary_.c_str());
  }

  FileResult Begin(const std::string& path, ProtectedTarget protected_target,
                   const std::optional<FileVersion>& expected) {
    expected_ = expected;
    FileResult result = ResolveTarget(path);
    if (result.ok()) result = CheckTarget(protected_target);
    if (result.ok()) result = CreateTemporary();
    return result;
  }

  // Writes `pieces` in parts of at most kWritebackBytes, and has the system begin to write each
  // whole part to the disk as soon as it is written: the flush of Commit then waits for the last
  // part alone, not for the whole file.
  FileResult Write(BytePieces pieces) override {
    std::vector<std::string_view> part;
    size_t part_bytes = 0;
    const auto write_part = [&] {
      const int error = WriteAll(temporary_fd_.get(), part);
      written_ += static_cast<off_t>(part_bytes);
      part.clear();
      part_bytes = 0;
      if (error == 0 && written_ - writeback_begun_ >= kWritebackBytes) {
        // Only a hint: a failed write-back shows in the flush.
        ::sync_file_range(temporary_fd_.get(), writeback_begun_, written_ - writeback_begun_,
                          SYNC_FILE_RANGE_WRITE);
        writeback_begun_ = written_;
      }
      return error;
    };
    for (std::string_view piece : pieces) {
      while (!piece.empty()) {
        const size_t room = static_cast<size_t>(kWritebackBytes) - part_bytes;
        part.push_back(piece.substr(0, room));
        part_bytes += part.back().size();
        piece.remove_prefix(part.back().size());
        if (part_bytes == static_cast<size_t>(kWritebackBytes)) {
          if (const int error = write_part(); error != 0) return Fail(FileStep::kWrite, error);
        }
      }
    }
    if (const int error = write_part(); error != 0) return Fail(FileStep::kWrite, error);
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
  // Where `path` leads through its links: the file that is replaced, or created.
  FileResult ResolveTarget(const std::string& path) {
    if (const int error = ResolveLinks(path, target_); error != 0) {
      return ResolveFailure(error, target_, FileStep::kCreate);
    }
    return {};
  }

  // Only a regular file is replaced, and a protected one only when asked. The target stays open
  // until it is replaced: its attributes are read from it.
  FileResult CheckTarget(ProtectedTarget protected_target) {
    target_exists_ = ::lstat(target_.c_str(), &target_info_) == 0;
    if (!target_exists_) {
      return errno == ENOENT ? FileResult{}
                             : FileResult{WindowsError(errno, target_), FileStep::kCreate};
    }
    if (!S_ISREG(target_info_.st_mode)) {
      return {kErrorAccessDenied, FileStep::kCreate, Refusal::kNotRegularFile};
    }
    target_fd_ =
        FileDescriptor(::open(target_.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    if (!target_fd_.valid()) return {WindowsError(errno, target_), FileStep::kCreate};
    if (::fstat(target_fd_.get(), &target_info_) != 0 || !S_ISREG(target_info_.st_mode)) {
      return {kErrorAccessDenied, FileStep::kCreate, Refusal::kNotRegularFile};
    }
    uint32_t attributes = 0;
    if (const int error = StoredAttributesOf(target_fd_.get(), attributes); error != 0) {
      return {WindowsError(error), FileStep::kAttributes};
    }
    if ((target_info_.st_mode & S_IWUSR) == 0) attributes |= kAttributeReadOnly;
    if ((attributes & kProtectiveAttributes) != 0 && protected_target == ProtectedTarget::kRefuse) {
      return {kErrorAccessDenied, FileStep::kCreate, Refusal::kProtected};
    }
    return {};
  }

  FileResult CreateTemporary() {
    temporary_fd_ = FileDescriptor(CreateTemporaryBeside(target_, temporary_));
    if (!temporary_fd_.valid()) return {WindowsError(errno, target_), FileStep::kCreate};
    temporary_left_ = true;
    return {};
  }

  // The new file carries the target's owner, extended attributes (its Hidden, System and Archive,
  // ACLs, security labels) and mode (ReadOnly with it) before it takes the target's place, so the
  // file is protected at every moment. The mode comes last: a new owner clears set-id bits, and
  // an ACL sets the group bits.
  FileResult CarryAttributes() {
    mode_t mode = 0;
    if (target_exists_) {
      if (::fchown(temporary_fd_.get(), target_info_.st_uid, target_info_.st_gid) != 0 &&
          ::geteuid() == 0) {
        // Only root may give a file away; a file of one's own keeps one's own ownership.
        return Fail(FileStep::kAttributes, errno);
      }
      if (const int error = CopyExtendedAttributes(target_fd_.get(), temporary_fd_.get());
          error != 0) {
        return Fail(FileStep::kAttributes, error);
      }
      mode = target_info_.st_mode & 07777;
    } else {
      const mode_t mask = ::umask(0);
      ::umask(mask);
      mode = 0666 & ~mask;
    }
    if (::fchmod(temporary_fd_.get(), mode) != 0) return Fail(FileStep::kAttributes, errno);
    return {};
  }

  FileResult Flush() {
    if (::fsync(temporary_fd_.get()) != 0) return Fail(FileStep::kFlush, errno);
    return {};
  }

  // The file in the target's place is still the version that was read, or still missing: the
  // last step before the rename, so that only the rename itself can come after another
  // program's change.
  FileResult CheckUnchanged() {
    if (!expected_) return {};
    FileVersion now;
    if (const int error = CurrentVersion(target_, now); error != 0) {
      return Fail(FileStep::kReplace, error);
    }
    if (now != *expected_) return Abandon({kErrorChangedMeanwhile, FileStep::kReplace});
    return {};
  }

  // Where a version is expected, the new file and the one in place are swapped in one step and the
  // file swapped out is compared with it, so that a change made up to that very moment is seen
  // and its file swapped back; a file that must still be missing is put in place only where none
  // is. (A flush holds back the folder's other changes until it ends, so that another program's
  // rename tends to land right after it, between a look and a plain rename.) Where the file
  // system cannot swap, the look of CheckUnchanged is the last.
  FileResult PutInPlace() {
    unsigned int how = 0;
    if (expected_) how = expected_->exists ? RENAME_EXCHANGE : RENAME_NOREPLACE;
    int moved = ::renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, target_.c_str(), how);
    if (moved != 0 && how != 0 && (errno == EINVAL || errno == ENOSYS)) {
      how = 0;
      moved = ::rename(temporary_.c_str(), target_.c_str());
    }
    if (moved != 0) {
      if ((how == RENAME_NOREPLACE && errno == EEXIST) ||
          (how == RENAME_EXCHANGE && errno == ENOENT)) {
        return Abandon({kErrorChangedMeanwhile, FileStep::kReplace});
      }
      return Fail(FileStep::kReplace, errno);
    }
    if (how == RENAME_EXCHANGE) {
      // The temporary name now holds the file that was in place.
      FileVersion swapped_out;
      const int error = CurrentVersion(temporary_, swapped_out);
      if (error != 0 || swapped_out != *expected_) {
        if (::renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, target_.c_str(), RENAME_EXCHANGE) !=
            0) {
          const int swap_error = errno;
          // Another program's file stays beside the target, under a name that no sweep takes
          // for a leftover of a killed run.
          ::rename(temporary_.c_str(), (temporary_ + ".kept").c_str());
          temporary_left_ = false;
          return {WindowsError(swap_error), FileStep::kReplace};
        }
        return error != 0 ? Fail(FileStep::kReplace, error)
                          : Abandon({kErrorChangedMeanwhile, FileStep::kReplace});
      }
      ::unlink(temporary_.c_str());
    }
    temporary_left_ = false;
    // The file that was in place is gone from the folder; this is its last descriptor.
    if (target_exists_ && target_info_.st_size >= kCloseAsideBytes) CloseAside(target_fd_);
    // The rename itself reaches the disk with its directory.
    FileDescriptor directory(::open(DirectoryOf(target_).c_str(), O_RDONLY | O_DIRECTORY));
    if (directory.valid()) ::fsync(directory.get());
    return {};
  }

  // The temporary file goes at once: a failed step leaves nothing behind.
  FileResult Fail(FileStep step, int error) { return Abandon({WindowsError(error), step}); }
  FileResult Abandon(FileResult failure) {
    ::unlink(temporary_.c_str());
    temporary_left_ = false;
    return failure;
  }

  std::optional<FileVersion> expected_;
  std::string target_;
  bool target_exists_ = false;
  struct stat target_info_ {};
  FileDescriptor target_fd_;
  std::string temporary_;
  FileDescriptor temporary_fd_;
  bool temporary_left_ = false;  // the temporary file exists and is not in the target's place
  off_t written_ = 0;            // bytes of the temporary file written
  off_t writeback_begun_ = 0;    // of them, those whose write-back was begun
};

class PosixPlatform final : public Platform {
 public:
  PosixPlatform() {
    // A closed pipe then shows as a failed write, reported like any other, not a silent death.
    ::signal(SIGPIPE, SIG_IGN);
  }

  std::u16string GetCommandLine() override {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return FromUtf8Lenient(JoinCommandLine(raw));
  }

  std::optional<std::u16string> GetEnvironmentVariable(const std::u16string& name) override {
    const char* value = std::getenv(ToUtf8(name).c_str());
    if (value == nullptr) return std::nullopt;
    return FromUtf8Lenient(value);
  }

  void Sleep(uint32_t milliseconds) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }

  // Opens the file at `path` for reading into `fd`, its status into `info`.
  FileResult OpenForReading(const std::u16string& path, FileDescriptor& fd, struct stat& info) {
    std::string native;
    if (const int error = ResolveLinks(NativePath(path), native); error != 0) {
      return ResolveFailure(error, native, FileStep::kOpen);
    }
    // Windows opens nothing but files: a directory, a FIFO or a device is refused before an open
    // that could block or read without end.
    if (::stat(native.c_str(), &info) != 0) return {WindowsError(errno, native), FileStep::kOpen};
    if (!S_ISREG(info.st_mode)) {
      return {kErrorAccessDenied, FileStep::kOpen, Refusal::kNotRegularFile};
    }
    fd = FileDescriptor(::open(native.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.valid()) return {WindowsError(errno, native), FileStep::kOpen};
    if (::fstat(fd.get(), &info) != 0) return {WindowsError(errno), FileStep::kOpen};
    if (!S_ISREG(info.st_mode)) {
      return {kErrorAccessDenied, FileStep::kOpen, Refusal::kNotRegularFile};
    }
    return {};
  }

  using Platform::ReadWholeFile;
  FileResult ReadWholeFile(const std::u16string& path, ByteBuffer& bytes,
                           FileVersion* version) override {
    FileDescriptor fd(-1);
    struct stat info {};
    if (const FileResult opened = OpenForReading(path, fd, info); !opened.ok()) return opened;
    if (version != nullptr) *version = VersionOf(fd.get(), info);
    // Read straight into a buffer of the file's size; the byte beyond it finds the end at once,
    // and the buffer grows only for a file that grows meanwhile.
    bytes = ByteBuffer();
    bytes.Reserve(static_cast<size_t>(info.st_size) + 1);
    AdviseLargePages(bytes.data(), bytes.capacity());
    for (;;) {
      if (bytes.size() == bytes.capacity()) {
        bytes.Reserve(bytes.capacity() + std::max<size_t>(bytes.capacity() / 2, 4096));
      }
      const ssize_t size =
          ::read(fd.get(), bytes.data() + bytes.size(), bytes.capacity() - bytes.size());
      if (size < 0 && errno == EINTR) continue;
      if (size < 0) {
        bytes = ByteBuffer();
        return {WindowsError(errno), FileStep::kRead};
      }
      if (size == 0) break;
      bytes.Resize(bytes.size() + static_cast<size_t>(size));
    }
    return {};
  }

  FileResult ReadFileBlocks(const std::u16string& path, size_t block_size,
                            const std::function<bool(std::string_view)>& take) override {
    FileDescriptor fd(-1);
    struct stat info {};
    if (const FileResult opened = OpenForReading(path, fd, info); !opened.ok()) return opened;
    const std::unique_ptr<char[]> block(new char[block_size]);
    for (;;) {
      const ssize_t size = ::read(fd.get(), block.get(), block_size);
      if (size < 0 && errno == EINTR) continue;
      if (size < 0) return {WindowsError(errno), FileStep::kRead};
      if (size == 0 || !take(std::string_view(block.get(), static_cast<size_t>(size)))) break;
    }
    return {};
  }

  FileResult BeginReplace(const std::u16string& path, ProtectedTarget protected_target,
                          const std::optional<FileVersion>& expected,
                          std::unique_ptr<FileReplacement>& replacement) override {
    auto started = std::make_unique<PosixReplacement>();
    FileResult result = started->Begin(NativePath(path), protected_target, expected);
    if (result.ok()) replacement = std::move(started);
    return result;
  }

  uint32_t AcquireEditLock(const std::u16string& path, uint32_t milliseconds) override {
    ReleaseEditLock();
    const std::string native = NativePath(path);
    // The lock file outlives every replacement of the file, so it is never removed: a run that
    // waits on a removed lock file would wait on nothing.
    const std::string lock_path = native + std::string(kEditLockSuffix);
    FileDescriptor lock(
        ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
    if (!lock.valid()) {
      // Without the folder there is nothing to edit; a caller that may not make or open the lock
      // may not replace the file either, and its read sees the old file or the new one. The read
      // or the write that follows tells what is wrong.
      if (errno == ENOENT || errno == ENOTDIR || errno == EACCES || errno == EPERM ||
          errno == EROFS) {
        return 0;
      }
      return WindowsError(errno, lock_path);
    }
    struct stat info {};
    if (::fstat(lock.get(), &info) != 0 || !S_ISREG(info.st_mode)) return kErrorAccessDenied;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) {
      if (errno == EINTR) continue;
      if (errno != EWOULDBLOCK) return WindowsError(errno);
      if (std::chrono::steady_clock::now() >= deadline) return kErrorSharingViolation;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    edit_lock_ = ::dup(lock.get());
    return 0;
  }

  void ReleaseEditLock() override {
    if (edit_lock_ >= 0) ::close(edit_lock_);
    edit_lock_ = -1;
  }

  void RemoveStaleTemporaries(const std::u16string& path) override {
    const std::string native = NativePath(path);
    RemoveStaleTemporariesBeside(native);
    std::string target;
    if (ResolveLinks(native, target) == 0 && target != native) RemoveStaleTemporariesBeside(target);
  }

  std::u16string GetFullPath(const std::u16string& path) override {
    std::string native = NativePath(path);
    if (native.empty() || native.front() != '/') {
      char* cwd = ::getcwd(nullptr, 0);
      native = std::string(cwd != nullptr ? cwd : "") + "/" + native;
      std::free(cwd);
    }
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= native.size()) {
      size_t end = native.find('/', start);
      if (end == std::string::npos) end = native.size();
      const std::string part = native.substr(start, end - start);
      if (part == "..") {
        if (!parts.empty()) parts.pop_back();
      } else if (!part.empty() && part != ".") {
        parts.push_back(part);
      }
      start = end + 1;
    }
    std::string full;
    for (const std::string& part : parts) full += "/" + part;
    if (full.empty() || native.back() == '/') full += "/";
    return FromUtf8Lenient(full);
  }

  std::u16string GetErrorMessage(uint32_t code) override { return WindowsErrorText(code); }

  uint32_t GetAttributes(const std::u16string& path, uint32_t* error) override {
    const std::string native = NativePath(path);
    struct stat info {};
    if (::lstat(native.c_str(), &info) != 0) {
      if (error != nullptr) *error = WindowsError(errno, native);
      return kInvalidAttributes;
    }
    if (error != nullptr) *error = 0;
    if (S_ISLNK(info.st_mode)) {
      struct stat target {};
      const bool to_directory = ::stat(native.c_str(), &target) == 0 && S_ISDIR(target.st_mode);
      return kAttributeReparsePoint | kAttributeArchive | (to_directory ? kAttributeDirectory : 0);
    }
    if (S_ISDIR(info.st_mode)) return kAttributeDirectory;
    return FileAttributes(native, info);
  }

  uint32_t SetAttributes(const std::u16string& path, uint32_t attributes) override {
    const std::string native = NativePath(path);
    struct stat info {};
    if (::stat(native.c_str(), &info) != 0) return WindowsError(errno, native);
    if (S_ISDIR(info.st_mode)) return kErrorAccessDenied;
    // ReadOnly is the mode and the others are stored beside it: where Windows sets the whole set
    // in one call, this takes up to three, and a failed one undoes those before it, so that the
    // file keeps its old set or carries the new one, never a mix.
    const mode_t old_mode = info.st_mode & 07777;
    const mode_t new_mode = (attributes & kAttributeReadOnly) != 0
                                ? old_mode & ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH)
                                : old_mode | S_IWUSR;
    std::optional<std::string> old_value;
    if (const int error = ReadStoredValue(native, old_value)) return WindowsError(error);
    // Only one who may write a file may change what is stored beside it: a read-only file is
    // made writable for its owner first.
    const mode_t writable_mode = old_mode | S_IWUSR;
    if (writable_mode != old_mode && ::chmod(native.c_str(), writable_mode) != 0) {
      return WindowsError(errno, native);
    }
    const auto put_back_mode = [&] {
      if (writable_mode != old_mode) ::chmod(native.c_str(), old_mode);
    };
    if (const int error = StoreAttributes(native, attributes)) {
      put_back_mode();
      return WindowsError(error);
    }
    if (new_mode != writable_mode && ::chmod(native.c_str(), new_mode) != 0) {
      const int error = errno;
      RestoreStoredValue(native, old_value);
      put_back_mode();
      return WindowsError(error, native);
    }
    return 0;
  }

  std::optional<std::u16string> GetLinkTarget(const std::u16string& path) override {
    char* resolved = ::realpath(NativePath(path).c_str(), nullptr);
    if (resolved == nullptr) return std::nullopt;
    std::u16string target = FromUtf8Lenient(resolved);
    std::free(resolved);
    return target;
  }

  bool CanOpenDirectory(const std::u16string& path) override {
    FileDescriptor fd(::open(NativePath(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return fd.valid();
  }

  bool CreateDirectory(const std::u16string& path) override {
    return ::mkdir(NativePath(path).c_str(), 0777) == 0;
  }

  // No share modes: nothing holds a file against a read or a replace, and nothing names a holder.
  bool IsOpenElsewhere(const std::u16string&) override { return false; }
  std::vector<FileHolder> GetFileHolders(const std::u16string&) override { return {}; }

  OutputKind GetOutputKind() override {
    struct stat info {};
    if (::fstat(STDOUT_FILENO, &info) != 0) return OutputKind::kUnknown;
    return S_ISCHR(info.st_mode) ? OutputKind::kConsole : OutputKind::kFileOrPipe;
  }

  // Console and redirected output are both UTF-8 (code page 65001) here.
  std::string EncodeForOutput(OutputKind, std::u16string_view text) override {
    return ToUtf8(text);
  }

  bool WritesUtf8(OutputKind) override { return true; }

  uint32_t WriteStandardOutput(std::string_view bytes) override {
    return WindowsError(WriteAll(STDOUT_FILENO, bytes));
  }

  void WriteStandardError(std::string_view bytes) override { WriteAll(STDERR_FILENO, bytes); }

  InputResult ReadStandardInputLine() override {
    for (;;) {
      char c = 0;
      const ssize_t size = ::read(STDIN_FILENO, &c, 1);
      if (size < 0 && errno == EINTR) continue;
      // No standard input at all is the same as input at its end.
      if (size < 0 && errno == EBADF) return {};
      if (size < 0) return {WindowsError(errno)};
      if (size == 0 || c == '\n' || c == '\x1A') return {};
    }
  }

  FileResult ReadStandardInput(ByteBuffer& bytes) override {
    constexpr size_t kPiece = 64 * 1024;
    for (;;) {
      bytes.Reserve(bytes.size() + kPiece);
      const ssize_t size = ::read(STDIN_FILENO, bytes.data() + bytes.size(), kPiece);
      if (size < 0 && errno == EINTR) continue;
      if (size < 0 && errno == EBADF) return {};
      if (size < 0) return {WindowsError(errno), FileStep::kRead};
      if (size == 0) return {};
      bytes.Resize(bytes.size() + static_cast<size_t>(size));
    }
  }

  void SetConsoleTitle(const std::u16string& title) override {
    // A terminal's title is set by an escape sequence; a redirected output gets none.
    if (::isatty(STDOUT_FILENO)) WriteAll(STDOUT_FILENO, "\x1B]0;" + ToUtf8(title) + "\x07");
  }

  // Root stands for the elevated administrator; any other user may become it as an administrator
  // elevates (sudo), so it reads as one whose rights are filtered.
  TokenKind GetTokenKind() override {
    return ::geteuid() == 0 ? TokenKind::kElevated : TokenKind::kFilteredAdministrator;
  }

  std::u16string GetSystemDirectory() override {
    return GetEnvironmentVariable(u"WINDIR").value_or(u"") + u"\\System32";
  }

  // The HOSTS file here is always the one under WINDIR.
  std::optional<std::u16string> GetResolverDataFolder() override { return std::nullopt; }

  // There is no DNS resolver cache to flush here.
  void StartHidden(const std::u16string&) override {}

 private:
  int edit_lock_ = -1;  // the locked lock file, while the edit lock is held
};

}  // namespace

Platform& SystemPlatform() {
  static PosixPlatform platform;
  return platform;
}

}  // namespace quarnel
