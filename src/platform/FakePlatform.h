// FakePlatform.h: an in-memory Windows for tests, with failures on demand.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/Platform.h"

namespace quarnel {

// Files, directories and symbolic links live in maps keyed by full Windows paths ("C:\dir\name";
// the drive root "C:" always exists; the current directory is C:\work). It records the calls
// with visible effects and can be told to fail the next file step with a Windows error code.
class FakePlatform final : public Platform {
 public:
  static constexpr uint32_t kCodePageUtf8 = 65001;
  static constexpr uint32_t kCodePageAscii = 20127;

  struct File {
    std::string bytes;
    uint32_t attributes = kAttributeArchive;
    // Changed by every write of the file (AddFile, a replace), kept by a rename: the fake's
    // identity and time of last write in one.
    uint64_t stamp = 0;
  };

  FakePlatform();

  // Puts a file at `path`, creating its directories: a write, as another program makes it.
  void AddFile(const std::u16string& path, std::string bytes,
               uint32_t attributes = kAttributeArchive);
  // Puts a directory at `path`, with its parents.
  void AddDirectory(const std::u16string& path);
  // Makes `path` a symbolic link to `target`.
  void AddLink(const std::u16string& path, const std::u16string& target);
  // The file at `path`, or nullptr.
  const File* FindFile(const std::u16string& path) const;
  // Makes the next file operation that reaches `step` fail with `code`.
  void FailNext(FileStep step, uint32_t code);

  // Fault injection: every call that can fail (each step of a file write counts on its own)
  // counts in `fallible_calls`; the one numbered `fail_call` (from 1; 0 for none) fails with
  // `fail_code` and sets `fault_hit`.
  uint64_t fallible_calls = 0;
  uint64_t fail_call = 0;
  uint32_t fail_code = kErrorAccessDenied;
  bool fault_hit = false;

  std::map<std::u16string, File> files;
  std::set<std::u16string> directories;
  std::map<std::u16string, std::u16string> links;
  // Full paths of files that another program holds open, sharing them with nobody: reading or
  // replacing them fails with kErrorSharingViolation.
  std::set<std::u16string> held;
  // Full paths of files that another program has open, sharing them for reading and writing:
  // nothing fails by itself, but IsOpenElsewhere tells them (a test plans what the replace meets).
  std::set<std::u16string> open_elsewhere;
  // What GetFileHolders names for a full path; a path listed here is open elsewhere too.
  std::map<std::u16string, std::vector<FileHolder>> holders;
  // What GetTokenKind says.
  TokenKind token_kind = TokenKind::kElevated;
  // GetAttributes of these full paths fails with the given Windows error code.
  std::map<std::u16string, uint32_t> attribute_errors;
  std::u16string command_line = u"quarnel";
  std::map<std::u16string, std::u16string> environment;
  OutputKind output_kind = OutputKind::kFileOrPipe;
  // The code pages of console output and of redirected output (the system ANSI code page):
  // kCodePageUtf8, or kCodePageAscii, where every UTF-16 unit above U+007F becomes '?'.
  uint32_t console_code_page = kCodePageUtf8;
  uint32_t ansi_code_page = kCodePageUtf8;
  uint32_t output_error = 0;  // every write to standard output fails with it, when not 0
  std::string output;         // what reached standard output
  std::string error_output;   // what reached the standard error stream
  std::string input;          // standard input; reading takes from its front
  uint32_t input_error = 0;
  std::u16string console_title;
  std::u16string system_directory = u"C:\\Windows\\System32";
  // The resolver's data folder as the registry names it; given out only where it exists.
  std::optional<std::u16string> resolver_data_folder;
  std::vector<uint32_t> sleeps;
  std::vector<std::u16string> created_directories;
  std::vector<std::u16string> started_commands;
  // Called by every commit right before it compares the target with the version it was told to
  // expect and puts the new file in the target's place: where a test changes the file as another
  // program would between the read and the replace.
  std::function<void()> before_replace;
  // The full path of every file that BeginReplace began to replace, in order.
  std::vector<std::u16string> replacements_begun;
  // Every successful SetAttributes: the full path and the new set, in order.
  std::vector<std::pair<std::u16string, uint32_t>> attribute_changes;
  // SetAttributes fails with it, when not 0 (no right to change them).
  uint32_t set_attributes_error = 0;
  // AcquireEditLock fails with it, when not 0 (another run holds the lock too long).
  uint32_t edit_lock_error = 0;
  // The full path whose edit lock is held, empty when none is.
  std::u16string edit_lock;
  // The longest wait that AcquireEditLock was asked for.
  uint32_t edit_lock_wait = 0;

  std::u16string GetCommandLine() override;
  std::optional<std::u16string> GetEnvironmentVariable(const std::u16string& name) override;
  void Sleep(uint32_t milliseconds) override;
  using Platform::ReadWholeFile;
  FileResult ReadWholeFile(const std::u16string& path, ByteBuffer& bytes,
                           FileVersion* version = nullptr) override;
  // Hands out blocks of at most `block_size` bytes (and never more than 7, so that a test's small
  // file comes in several), each read a fallible call.
  FileResult ReadFileBlocks(const std::u16string& path, size_t block_size,
                            const std::function<bool(std::string_view)>& take) override;
  FileResult BeginReplace(const std::u16string& path, ProtectedTarget protected_target,
                          const std::optional<FileVersion>& expected,
                          std::unique_ptr<FileReplacement>& replacement) override;
  uint32_t AcquireEditLock(const std::u16string& path, uint32_t milliseconds) override;
  void ReleaseEditLock() override;
  void RemoveStaleTemporaries(const std::u16string& path) override;
  std::u16string GetFullPath(const std::u16string& path) override;
  std::u16string GetErrorMessage(uint32_t code) override;
  uint32_t GetAttributes(const std::u16string& path, uint32_t* error = nullptr) override;
  uint32_t SetAttributes(const std::u16string& path, uint32_t attributes) override;
  std::optional<std::u16string> GetLinkTarget(const std::u16string& path) override;
  bool CanOpenDirectory(const std::u16string& path) override;
  bool CreateDirectory(const std::u16string& path) override;
  bool IsOpenElsewhere(const std::u16string& path) override;
  std::vector<FileHolder> GetFileHolders(const std::u16string& path) override;
  OutputKind GetOutputKind() override;
  std::string EncodeForOutput(OutputKind kind, std::u16string_view text) override;
  bool WritesUtf8(OutputKind kind) override;
  uint32_t WriteStandardOutput(std::string_view bytes) override;
  void WriteStandardError(std::string_view bytes) override;
  InputResult ReadStandardInputLine() override;
  FileResult ReadStandardInput(ByteBuffer& bytes) override;
  void SetConsoleTitle(const std::u16string& title) override;
  TokenKind GetTokenKind() override;
  std::u16string GetSystemDirectory() override;
  std::optional<std::u16string> GetResolverDataFolder() override;
  void StartHidden(const std::u16string& command) override;

 private:
  class Replacement;
  // The open steps of a read of `path`: the file, or nothing and the failure in `result`.
  const File* OpenForReading(const std::u16string& path, FileResult& result);
  bool DirectoryExists(const std::u16string& full_path) const;
  // The full path of `path`, or of the file it leads to when it is a link.
  std::u16string Resolved(const std::u16string& path);
  // The failure planned for `step`, consumed; 0 when none.
  uint32_t TakeFailure(FileStep step);
  // Counts one fallible call: the injected fault's code when it is this one, else 0.
  uint32_t CountCall();
  // The version of the file at the full path `full`, or one that is not `exists`.
  FileVersion VersionOf(const std::u16string& full) const;
  std::map<FileStep, uint32_t> failures_;
  uint64_t stamps_ = 0;  // the last File::stamp given out
};

}  // namespace quarnel
