// Platform.h: every system service the program uses, and nothing else.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ErrorCodes.h"

namespace quarnel {

// Windows attribute bits, the program's own vocabulary on every platform.
constexpr uint32_t kAttributeReadOnly = 0x01;
constexpr uint32_t kAttributeHidden = 0x02;
constexpr uint32_t kAttributeSystem = 0x04;
constexpr uint32_t kAttributeDirectory = 0x10;
constexpr uint32_t kAttributeArchive = 0x20;
constexpr uint32_t kAttributeNormal = 0x80;  // reported for a file with no other attribute
constexpr uint32_t kAttributeReparsePoint = 0x400;
constexpr uint32_t kInvalidAttributes = 0xFFFFFFFF;
// The attributes that protect a file: a plain write refuses a target that carries any of them,
// and a rewrite that keeps them gives the new file the old one's whole set.
constexpr uint32_t kProtectiveAttributes = kAttributeReadOnly | kAttributeHidden | kAttributeSystem;

// Which step of a file operation failed, so callers can tell "cannot open" from "cannot read".
// kAttributes: the target's attributes could not be read or given to the new file.
enum class FileStep { kOpen, kRead, kCreate, kWrite, kFlush, kAttributes, kReplace };

// What WriteWholeFile does with an existing target that carries ReadOnly, Hidden or System.
enum class ProtectedTarget {
  kRefuse,                    // fails at kCreate before anything is written
  kReplaceKeepingAttributes,  // replaced all the same; the new file carries the whole set
};

// What the platform itself refused, with kErrorAccessDenied, where the system would have let the
// step go on: no right or permission of the run is at fault then.
enum class Refusal {
  kNone,            // the error, if any, is the system's own
  kNotRegularFile,  // a directory, a link to one, a FIFO, a device or a pipe
  kPlantedLink,     // a symbolic link that another user planted in a shared folder
  kProtected,       // a ReadOnly, Hidden or System target of a write that refuses one
};

// The outcome of a file operation: `error` is 0 on success, else a Windows error code.
struct FileResult {
  uint32_t error = 0;
  FileStep step = FileStep::kOpen;
  Refusal refusal = Refusal::kNone;
  bool ok() const { return error == 0; }
};

// A program that has a file open, as the system names it.
struct FileHolder {
  uint32_t process_id = 0;
  std::u16string name;     // the program's name as the system shows it; may be empty
  std::u16string service;  // the short name of the service it runs as; empty for none
  bool operator==(const FileHolder&) const = default;
};

// What the run's token may do, as the system's rights see it.
enum class TokenKind {
  kElevated,               // an administrator's full rights (root on POSIX)
  kFilteredAdministrator,  // an administrator's account, its rights filtered until it elevates
  kStandardUser,           // an account without administrator rights
  kUnknown,                // the token could not be read
};

// What a file was when it was read, to tell it from what another program has made of it since:
// its identity (on Windows the volume's serial number and the file's index, whose sequence number
// tells a reused index from the file that had it; on POSIX systems the device and inode numbers,
// and the inode's generation where the file system keeps one, since an inode number is given again
// as soon as it is free), its size and the time of its last write (in the system's own units), as
// the system gives them for the open file. A file that was not there is not `exists`.
struct FileVersion {
  bool exists = false;
  uint64_t volume = 0;
  uint64_t index = 0;
  uint64_t generation = 0;
  uint64_t size = 0;
  uint64_t last_write = 0;
  friend bool operator==(const FileVersion&, const FileVersion&) = default;
};

// The bytes of one file in pieces, written one after the other, so that a text made of parts
// needs no copy that joins them.
using BytePieces = std::span<const std::string_view>;

// Temporary files. A file is replaced by writing its new text first to a file beside it named
// "<its name>.quarnel-<16 of a-z and 0-9>.tmp"; on Windows the old file is parked for the moment
// of the replace under that name with ".old" after it. Nobody types such a name by chance, so
// the leftovers of a killed run can be told from a user's files by the name alone.
enum class TemporaryKind {
  kNone,    // not a temporary name of the file
  kNew,     // a new text being written
  kParked,  // the old file, parked while the new one takes its place
};
// A fresh temporary name, random, for the file named `file_name` (the last part of its path).
std::u16string NewTemporaryFileName(std::u16string_view file_name);
// What `name` (the last part of a path) is to the file named `file_name`.
TemporaryKind TemporaryKindOf(std::u16string_view name, std::u16string_view file_name);

// The bytes of a file read whole: one block whose room is not cleared before a read fills it, so
// that a large file is written to memory once, by the read.
class ByteBuffer {
 public:
  ByteBuffer() = default;
  explicit ByteBuffer(std::string_view bytes)
      : data_(new char[bytes.size()]), size_(bytes.size()), capacity_(bytes.size()) {
    bytes.copy(data_.get(), bytes.size());
  }
  // Room for `capacity` bytes past the first `size()`, which stay; the rest is left uncleared.
  void Reserve(size_t capacity) {
    if (capacity <= capacity_) return;
    std::unique_ptr<char[]> grown(new char[capacity]);
    std::string_view(data_.get(), size_).copy(grown.get(), size_);
    data_ = std::move(grown);
    capacity_ = capacity;
  }
  char* data() { return data_.get(); }
  size_t size() const { return size_; }
  size_t capacity() const { return capacity_; }
  // Counts the first `size` bytes of the room as held (at most the capacity).
  void Resize(size_t size) { size_ = size <= capacity_ ? size : capacity_; }
  std::string_view View() const { return std::string_view(data_.get(), size_); }

 private:
  std::unique_ptr<char[]> data_;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

// The new text of a file being replaced, written piece by piece, then put in the file's place in
// one step (see Platform::BeginReplace). Dropped before Commit succeeds, it is abandoned: the
// temporary file goes and the target stays as it was.
class FileReplacement {
 public:
  virtual ~FileReplacement() = default;
  // Appends `pieces`, one after the other. Fails at kWrite.
  virtual FileResult Write(BytePieces pieces) = 0;
  // Gives the new file the target's attributes, flushes it and puts it in the target's place.
  // Fails at kAttributes, kFlush or kReplace, the target and its attributes as they were; at
  // kReplace with kErrorChangedMeanwhile where the target is no longer the version that
  // BeginReplace was told to expect, compared right before the replace.
  virtual FileResult Commit() = 0;
};

// Where standard output leads.
enum class OutputKind { kConsole, kFileOrPipe, kUnknown };

// The outcome of reading one line of standard input.
struct InputResult {
  uint32_t error = 0;  // 0 when a line or the end of input was reached
};

class Platform {
 public:
  virtual ~Platform() = default;

  // Process ---------------------------------------------------------------

  // The whole command line, as Windows would hand it to the program.
  virtual std::u16string GetCommandLine() = 0;
  // The value of the environment variable `name`, or nothing when it is not set.
  virtual std::optional<std::u16string> GetEnvironmentVariable(const std::u16string& name) = 0;
  // Pauses the run for `milliseconds`.
  virtual void Sleep(uint32_t milliseconds) = 0;

  // Files -----------------------------------------------------------------

  // Reads the whole file at `path` into `bytes` and, given `version`, the file's version there,
  // taken from the open file before it is read. On Windows, while it is open, others may read but
  // not write it, and a file held for a moment by another program is tried again for a few
  // seconds. Fails at kOpen (missing, a directory or anything else that is not a regular file, no
  // access, held for writing, a link that another user planted in a shared folder) or at kRead;
  // what the platform refuses itself carries its Refusal.
  virtual FileResult ReadWholeFile(const std::u16string& path, ByteBuffer& bytes,
                                   FileVersion* version = nullptr) = 0;
  // Reads the file at `path`, opened as ReadWholeFile opens it, a block of at most `block_size`
  // bytes at a time into one buffer that every block reuses, and hands each block to `take` in
  // order, until the end of the file or until `take` returns false (the rest is left unread): a
  // file that is only compared is never held whole. Fails as ReadWholeFile fails.
  virtual FileResult ReadFileBlocks(const std::u16string& path, size_t block_size,
                                    const std::function<bool(std::string_view)>& take) = 0;
  // ReadWholeFile into a string, for callers that want one.
  FileResult ReadWholeFile(const std::u16string& path, std::string& bytes) {
    ByteBuffer buffer;
    const FileResult result = ReadWholeFile(path, buffer);
    bytes.assign(buffer.View());
    return result;
  }
  // Begins to replace the file at `path`, handing the new text's file to `replacement`: a
  // temporary file beside the target's full path (see NewTemporaryFileName) that is written,
  // flushed, given the target's attributes, permissions and security, then takes the target's
  // place; where `path` is a symbolic link, the file it leads to is replaced (or created, when the
  // link dangles). An existing target that is not a regular file (Refusal::kNotRegularFile), or a
  // missing directory, fails at kCreate before anything is written, and so does a target with
  // ReadOnly, Hidden or System when `protected_target` is kRefuse (Refusal::kProtected). Given
  // `expected` (the version that a read of the file gave, or one that is not `exists` for a file
  // that was missing), the commit compares the file that it would replace with it right before
  // the replace, and fails where another program has changed, replaced, removed or made it since;
  // that narrows the window for such a change to the replace itself, which no check can close. On
  // Windows a target held for a moment by another program is tried again for a few seconds,
  // compared before each try. On any failure the target and its attributes are as they were and
  // no temporary file remains.
  virtual FileResult BeginReplace(const std::u16string& path, ProtectedTarget protected_target,
                                  const std::optional<FileVersion>& expected,
                                  std::unique_ptr<FileReplacement>& replacement) = 0;
  // Replaces the file at `path` with `pieces`, one after the other, as BeginReplace does.
  FileResult WriteWholeFile(const std::u16string& path, BytePieces pieces,
                            ProtectedTarget protected_target,
                            const std::optional<FileVersion>& expected = std::nullopt) {
    std::unique_ptr<FileReplacement> replacement;
    FileResult result = BeginReplace(path, protected_target, expected, replacement);
    if (result.ok()) result = replacement->Write(pieces);
    if (result.ok()) result = replacement->Commit();
    return result;
  }
  // WriteWholeFile of the one piece `bytes`.
  FileResult WriteWholeFile(const std::u16string& path, std::string_view bytes,
                            ProtectedTarget protected_target,
                            const std::optional<FileVersion>& expected = std::nullopt) {
    return WriteWholeFile(path, BytePieces(&bytes, 1), protected_target, expected);
  }
  // Serialises the program's own runs on the file at `path`: waits up to `milliseconds` for
  // another run that holds the lock, then holds it until ReleaseEditLock or the end of the
  // process. Only a caller that may change the file can take or hold the lock: a caller that may
  // merely read it neither holds the lock up nor needs it (a replace is one step, so a read sees
  // the old file or the new one). Returns 0, or kErrorSharingViolation when the wait ran out, or
  // another Windows error code.
  virtual uint32_t AcquireEditLock(const std::u16string& path, uint32_t milliseconds) = 0;
  // Lets the next run in; nothing when no lock is held.
  virtual void ReleaseEditLock() = 0;
  // Removes the temporary files that killed runs left beside the file at `path` (and beside the
  // file it leads to, where it is a symbolic link): only regular files whose names have the
  // temporary shape of exactly that file. A parked old file goes back in the file's place where
  // the file is missing. Called by the holder of the edit lock, before the file is read or
  // written, so that no run's temporary file is taken for a leftover.
  virtual void RemoveStaleTemporaries(const std::u16string& path) = 0;
  // The absolute, normalized form of `path`, as the system's full-path function gives it.
  virtual std::u16string GetFullPath(const std::u16string& path) = 0;
  // The system's message text for the error `code`, as the system words it (not trimmed).
  virtual std::u16string GetErrorMessage(uint32_t code) = 0;
  // The attribute set of `path` itself, or kInvalidAttributes with the reason in `error`.
  virtual uint32_t GetAttributes(const std::u16string& path, uint32_t* error = nullptr) = 0;
  // Sets the whole attribute set of `path`, through a symbolic link on the file it leads to.
  // Returns 0, or the Windows error code of the failure.
  virtual uint32_t SetAttributes(const std::u16string& path, uint32_t attributes) = 0;
  // The final path of the file that the symbolic link `path` leads to, or nothing when it cannot
  // be determined.
  virtual std::optional<std::u16string> GetLinkTarget(const std::u16string& path) = 0;
  // Whether `path`, a link or junction to a directory, can be opened as a directory.
  virtual bool CanOpenDirectory(const std::u16string& path) = 0;
  // Creates one directory level; failures are the caller's to ignore.
  virtual bool CreateDirectory(const std::u16string& path) = 0;
  // Whether another program has the file at `path` open: on Windows, an open that shares it with
  // nobody fails with a sharing violation. Never on POSIX, which has no share modes.
  virtual bool IsOpenElsewhere(const std::u16string& path) = 0;
  // The programs that have the file at `path` open, as far as the system can name them (on
  // Windows the Restart Manager's list, where it is there and answers); none on POSIX.
  virtual std::vector<FileHolder> GetFileHolders(const std::u16string& path) = 0;

  // Console ---------------------------------------------------------------

  // Where standard output leads.
  virtual OutputKind GetOutputKind() = 0;
  // `text` converted to the code page that the output of `kind` is written in; a character that
  // the code page lacks becomes its default character.
  virtual std::string EncodeForOutput(OutputKind kind, std::u16string_view text) = 0;
  // Whether the code page that the output of `kind` is written in is UTF-8: then well-formed
  // UTF-8 is written as it stands, not converted.
  virtual bool WritesUtf8(OutputKind kind) = 0;
  // Writes `bytes` to standard output at once; returns 0 or a Windows error code.
  virtual uint32_t WriteStandardOutput(std::string_view bytes) = 0;
  // Writes `bytes` to the standard error stream, for the notice of an error that escaped.
  virtual void WriteStandardError(std::string_view bytes) = 0;
  // Reads standard input up to and including a line feed, or to its end (end of file, a broken
  // pipe, Ctrl+Z). The text is dropped.
  virtual InputResult ReadStandardInputLine() = 0;
  // Reads standard input to its end (end of file or a broken pipe) into `bytes`. Fails at kRead;
  // no standard input at all is empty input.
  virtual FileResult ReadStandardInput(ByteBuffer& bytes) = 0;
  // Sets the console window's title; failures are ignored.
  virtual void SetConsoleTitle(const std::u16string& title) = 0;

  // System ----------------------------------------------------------------

  // What the run's token may do: on Windows its TokenElevationType, and where that is Default
  // (no split token), its TokenElevation; on POSIX root is elevated, any other user filtered.
  virtual TokenKind GetTokenKind() = 0;
  // The system directory (System32), where the system's own commands live.
  virtual std::u16string GetSystemDirectory() = 0;
  // The folder from which the system's name resolver reads the HOSTS file, where an administrator
  // has moved it (on Windows the registry value DataBasePath of the TCP/IP service's parameters,
  // environment variables expanded) and it names an existing folder; nothing otherwise.
  virtual std::optional<std::u16string> GetResolverDataFolder() = 0;
  // Starts `command_line` hidden and does not wait for it; the outcome is not reported.
  virtual void StartHidden(const std::u16string& command_line) = 0;
};

// The platform this binary was built for.
Platform& SystemPlatform();

// The platform that operations use: SystemPlatform() unless a test has put another in place.
Platform& CurrentPlatform();

// Puts `platform` in place of the current one for this object's lifetime (tests).
class ScopedPlatform {
 public:
  explicit ScopedPlatform(Platform& platform);
  ~ScopedPlatform();
  ScopedPlatform(const ScopedPlatform&) = delete;
  ScopedPlatform& operator=(const ScopedPlatform&) = delete;

 private:
  Platform* previous_;
};

}  // namespace quarnel
