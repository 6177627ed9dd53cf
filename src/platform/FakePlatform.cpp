// FakePlatform.cpp: the in-memory Windows.
#include "platform/FakePlatform.h"

#include <algorithm>

#include "platform/WindowsErrorTexts.h"
#include "text/Utf.h"

namespace quarnel {
namespace {

// Keeps no trailing backslash: "C:\work" gives "C:", and "C:" gives an empty string, which has no
// parent left to climb to.
std::u16string ParentOf(const std::u16string& full_path) {
  const size_t slash = full_path.find_last_of(u'\\');
  return slash == std::u16string::npos ? std::u16string() : full_path.substr(0, slash);
}

bool IsDriveRoot(const std::u16string& path) { return path.size() == 2 && path[1] == u':'; }

// `path` made absolute against C:\work, with "." and ".." resolved and slashes as backslashes.
std::u16string FullPath(const std::u16string& path) {
  std::u16string native = path;
  for (char16_t& unit : native) {
    if (unit == u'/') unit = u'\\';
  }
  // A colon in second place is the whole test for a drive, so every other path is joined to
  // C:\work; an empty one becomes C:\work itself.
  const bool absolute = native.size() >= 2 && native[1] == u':';
  if (!absolute) native = u"C:\\work\\" + native;
  std::vector<std::u16string> parts;
  size_t start = 0;
  // The bound includes the size so that a last part ending at the string's end is handled the same
  // way; empty parts are dropped, which removes doubled and trailing backslashes. "../a/./b.txt"
  // splits into C:, work, .., a, ., b.txt and comes out as "C:\a\b.txt".
  while (start <= native.size()) {
    size_t end = native.find(u'\\', start);
    if (end == std::u16string::npos) end = native.size();
    const std::u16string part = native.substr(start, end - start);
    if (part == u"..") {
      // The first part is the drive and stays, so ".." at the root goes nowhere: "C:\.." gives
      // "C:".
      if (parts.size() > 1) parts.pop_back();
    } else if (!part.empty() && part != u".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::u16string full;
  for (const std::u16string& part : parts) full += (full.empty() ? u"" : u"\\") + part;
  return full;
}

}  // namespace

FakePlatform::FakePlatform() { directories.insert(u"C:\\work"); }

void FakePlatform::AddFile(const std::u16string& path, std::string bytes, uint32_t attributes) {
  const std::u16string full = GetFullPath(path);
  AddDirectory(ParentOf(full));
  files[full] = File{std::move(bytes), attributes, ++stamps_};
}

// Climbs from the path to its drive root, adding each level. The root itself is not stored,
// because DirectoryExists accepts it without an entry.
void FakePlatform::AddDirectory(const std::u16string& path) {
  for (std::u16string full = GetFullPath(path); !full.empty() && !IsDriveRoot(full);
       full = ParentOf(full)) {
    directories.insert(full);
  }
}

// The target need not exist, which is how a test makes a dangling link.
void FakePlatform::AddLink(const std::u16string& path, const std::u16string& target) {
  links[GetFullPath(path)] = GetFullPath(target);
}

// Looks up the path as given without following a link, and counts no call, so a test can inspect
// the result without disturbing fault injection.
const FakePlatform::File* FakePlatform::FindFile(const std::u16string& path) const {
  const auto found = files.find(FullPath(path));
  return found == files.end() ? nullptr : &found->second;
}

// Holds one plan per step; a second call for the same step before the first is used replaces its
// code.
void FakePlatform::FailNext(FileStep step, uint32_t code) { failures_[step] = code; }

// Erasing the entry makes the failure happen once, so a retry of the same step succeeds.
uint32_t FakePlatform::TakeFailure(FileStep step) {
  const auto found = failures_.find(step);
  if (found == failures_.end()) return 0;
  const uint32_t code = found->second;
  failures_.erase(found);
  return code;
}

uint32_t FakePlatform::CountCall() {
  // The count goes up before the comparison, so the first call is number 1 and a fail_call of 0
  // matches none. With fail_call at 3, the third call fails and the fourth goes on as usual.
  if (++fallible_calls != fail_call) return 0;
  fault_hit = true;
  return fail_code;
}

FileVersion FakePlatform::VersionOf(const std::u16string& full) const {
  const auto found = files.find(full);
  if (found == files.end()) return {};
  return {.exists = true,
          .index = found->second.stamp,
          .size = found->second.bytes.size(),
          .last_write = found->second.stamp};
}

bool FakePlatform::DirectoryExists(const std::u16string& full_path) const {
  return IsDriveRoot(full_path) || directories.count(full_path) != 0;
}

// Follows one link only, and only where the whole path is a link; a link among its parent
// directories is not followed.
std::u16string FakePlatform::Resolved(const std::u16string& path) {
  const std::u16string full = GetFullPath(path);
  const auto link = links.find(full);
  return link == links.end() ? full : link->second;
}

std::u16string FakePlatform::GetCommandLine() { return command_line; }

std::optional<std::u16string> FakePlatform::GetEnvironmentVariable(const std::u16string& name) {
  const auto found = environment.find(name);
  if (found == environment.end()) return std::nullopt;
  return found->second;
}

void FakePlatform::Sleep(uint32_t milliseconds) { sleeps.push_back(milliseconds); }

const FakePlatform::File* FakePlatform::OpenForReading(const std::u16string& path,
                                                       FileResult& result) {
  const std::u16string full = Resolved(path);
  uint32_t code = CountCall();
  if (code == 0) code = TakeFailure(FileStep::kOpen);
  if (code == 0 && DirectoryExists(full)) code = kErrorAccessDenied;
  result = {code, FileStep::kOpen};
  if (code != 0) return nullptr;
  const auto found = files.find(full);
  if (found == files.end()) {
    result = {DirectoryExists(ParentOf(full)) ? kErrorFileNotFound : kErrorPathNotFound,
              FileStep::kOpen};
    return nullptr;
  }
  if (held.count(full) != 0) {
    result = {kErrorSharingViolation, FileStep::kOpen};
    return nullptr;
  }
  return &found->second;
}

FileResult FakePlatform::ReadWholeFile(const std::u16string& path, ByteBuffer& bytes,
                                       FileVersion* version) {
  FileResult result;
  const File* file = OpenForReading(path, result);
  if (file == nullptr) return result;
  if (const uint32_t code = CountCall()) return {code, FileStep::kRead};
  if (const uint32_t code = TakeFailure(FileStep::kRead)) return {code, FileStep::kRead};
  if (version != nullptr) *version = VersionOf(Resolved(path));
  bytes = ByteBuffer(file->bytes);
  return {};
}

FileResult FakePlatform::ReadFileBlocks(const std::u16string& path, size_t block_size,
                                        const std::function<bool(std::string_view)>& take) {
  FileResult result;
  const File* file = OpenForReading(path, result);
  if (file == nullptr) return result;
  const std::string bytes = file->bytes;  // as read, whatever `take` does to the files
  const size_t block = std::min<size_t>(block_size, 7);
  for (size_t pos = 0;; pos += block) {
    if (const uint32_t code = CountCall()) return {code, FileStep::kRead};
    if (const uint32_t code = TakeFailure(FileStep::kRead)) return {code, FileStep::kRead};
    if (pos >= bytes.size() || !take(std::string_view(bytes).substr(pos, block))) break;
  }
  return {};
}

// The fake's replacement: the steps of the real ones, each a fallible call that can be made to
// fail, the new text kept under a temporary name until it takes the target's place.
class FakePlatform::Replacement final : public FileReplacement {
 public:
  Replacement(FakePlatform& fake, std::u16string target, std::u16string temporary,
              uint32_t attributes, std::optional<FileVersion> expected)
      : fake_(fake),
        target_(std::move(target)),
        temporary_(std::move(temporary)),
        attributes_(attributes),
        expected_(std::move(expected)) {
    fake_.files[temporary_] = File{};
  }
  Replacement(const Replacement&) = delete;
  Replacement& operator=(const Replacement&) = delete;
  ~Replacement() override { fake_.files.erase(temporary_); }

  FileResult Write(BytePieces pieces) override {
    // The whole span counts as one call however many pieces it has, and a failure appends none of
    // them.
    if (const uint32_t code = Step(FileStep::kWrite)) return {code, FileStep::kWrite};
    for (const std::string_view piece : pieces) fake_.files[temporary_].bytes.append(piece);
    return {};
  }

  FileResult Commit() override {
    for (const FileStep step : {FileStep::kAttributes, FileStep::kFlush, FileStep::kReplace}) {
      uint32_t code = Step(step);
      if (code == 0 && step == FileStep::kReplace) code = Unchanged();
      // As on Windows, a held target is found out when the new file is to take its place.
      if (code == 0 && step == FileStep::kReplace && fake_.held.count(target_) != 0) {
        code = kErrorSharingViolation;
      }
      if (code != 0) {
        fake_.files.erase(temporary_);
        return {code, step};
      }
    }
    fake_.files[target_] =
        File{std::move(fake_.files[temporary_].bytes), attributes_, ++fake_.stamps_};
    fake_.files.erase(temporary_);
    return {};
  }

 private:
  // The failure of this step, injected or planned; 0 when it succeeds.
  uint32_t Step(FileStep step) {
    const uint32_t code = fake_.CountCall();
    return code != 0 ? code : fake_.TakeFailure(step);
  }

  // Whether the target is still the version that was read, right before the replace: 0 or
  // kErrorChangedMeanwhile. Another program may act first, through the fake's hook.
  uint32_t Unchanged() {
    if (fake_.before_replace) fake_.before_replace();
    if (!expected_ || fake_.VersionOf(target_) == *expected_) return 0;
    return kErrorChangedMeanwhile;
  }

  FakePlatform& fake_;
  std::u16string target_;
  std::u16string temporary_;
  uint32_t attributes_;
  std::optional<FileVersion> expected_;
};

FileResult FakePlatform::BeginReplace(const std::u16string& path, ProtectedTarget protected_target,
                                      const std::optional<FileVersion>& expected,
                                      std::unique_ptr<FileReplacement>& replacement) {
  const std::u16string full = Resolved(path);
  if (const uint32_t code = CountCall()) return {code, FileStep::kCreate};
  const auto existing = files.find(full);
  if (DirectoryExists(full)) {
    return {kErrorAccessDenied, FileStep::kCreate, Refusal::kNotRegularFile};
  }
  if (!DirectoryExists(ParentOf(full))) return {kErrorPathNotFound, FileStep::kCreate};
  if (existing != files.end() && (existing->second.attributes & kProtectiveAttributes) != 0 &&
      protected_target == ProtectedTarget::kRefuse) {
    return {kErrorAccessDenied, FileStep::kCreate, Refusal::kProtected};
  }
  if (const uint32_t code = TakeFailure(FileStep::kCreate)) return {code, FileStep::kCreate};
  const uint32_t attributes =
      existing != files.end() ? existing->second.attributes : kAttributeArchive;
  replacements_begun.push_back(full);
  replacement = std::make_unique<Replacement>(
      *this, full,
      ParentOf(full) + u"\\" + NewTemporaryFileName(full.substr(ParentOf(full).size() + 1)),
      attributes, expected);
  return {};
}

uint32_t FakePlatform::AcquireEditLock(const std::u16string& path, uint32_t milliseconds) {
  // The wait is noted even when the call then fails; nothing here really waits.
  edit_lock_wait = std::max(edit_lock_wait, milliseconds);
  if (const uint32_t code = CountCall()) return code;
  if (edit_lock_error != 0) return edit_lock_error;
  edit_lock = GetFullPath(path);
  return 0;
}

void FakePlatform::ReleaseEditLock() { edit_lock.clear(); }

void FakePlatform::RemoveStaleTemporaries(const std::u16string& path) {
  const auto sweep = [this](const std::u16string& full) {
    const std::u16string folder = ParentOf(full) + u"\\";
    const std::u16string file_name = full.substr(folder.size());
    // The map is sorted, so the paths that begin with the folder lie together from lower_bound on,
    // and the first one without that prefix ends the sweep. Files in subfolders share the prefix
    // too and are ruled out by their further backslash.
    for (auto file = files.lower_bound(folder); file != files.end();) {
      const std::u16string& name = file->first;
      if (!name.starts_with(folder)) break;
      const TemporaryKind kind = name.find(u'\\', folder.size()) == std::u16string::npos
                                     ? TemporaryKindOf(name.substr(folder.size()), file_name)
                                     : TemporaryKind::kNone;
      // The parked file must be copied back before its entry is erased. Once one has been restored
      // the file exists again, so a second parked file is only removed.
      if (kind == TemporaryKind::kParked && files.count(full) == 0) files[full] = file->second;
      // Erasing returns the next entry, which keeps the loop's iterator valid; name refers into
      // the erased entry and must not be used after this.
      file = kind == TemporaryKind::kNone ? std::next(file) : files.erase(file);
    }
  };
  const std::u16string full = GetFullPath(path);
  sweep(full);
  // A link's target has its own folder and file name, so it needs a sweep of its own; a plain path
  // is not swept twice.
  if (const std::u16string target = Resolved(path); target != full) sweep(target);
}

std::u16string FakePlatform::GetFullPath(const std::u16string& path) { return FullPath(path); }

std::u16string FakePlatform::GetErrorMessage(uint32_t code) { return WindowsErrorText(code); }

uint32_t FakePlatform::GetAttributes(const std::u16string& path, uint32_t* error) {
  const std::u16string full = GetFullPath(path);
  if (const uint32_t fault = CountCall()) {
    if (error != nullptr) *error = fault;
    return kInvalidAttributes;
  }
  uint32_t code = 0;
  uint32_t attributes = kInvalidAttributes;
  // A planned error comes before any entry, so it also hides a file that exists. A link is tested
  // next and reported as itself, which is why callers use GetLinkTarget to reach the file behind
  // it.
  if (const auto failure = attribute_errors.find(full); failure != attribute_errors.end()) {
    code = failure->second;
  } else if (links.count(full) != 0) {
    // A link to a file gives 0x420 and a link to a directory 0x430.
    attributes = kAttributeReparsePoint | kAttributeArchive |
                 (DirectoryExists(links[full]) ? kAttributeDirectory : 0);
  } else if (DirectoryExists(full)) {
    attributes = kAttributeDirectory;
  } else if (const auto found = files.find(full); found != files.end()) {
    attributes = found->second.attributes;
  } else {
    code = DirectoryExists(ParentOf(full)) ? kErrorFileNotFound : kErrorPathNotFound;
  }
  if (error != nullptr) *error = code;
  return attributes;
}

uint32_t FakePlatform::SetAttributes(const std::u16string& path, uint32_t attributes) {
  if (const uint32_t code = CountCall()) return code;
  // Unlike a failure from FailNext, this one stays until the test resets it.
  if (const uint32_t code = set_attributes_error) return code;
  // Like the system's, through a link to the file it leads to.
  const std::u16string full = Resolved(path);
  const auto found = files.find(full);
  if (found == files.end()) {
    return DirectoryExists(ParentOf(full)) ? kErrorFileNotFound : kErrorPathNotFound;
  }
  found->second.attributes = attributes;
  // Logs the path of the file that changed, which for a link is its target; failed calls return
  // earlier and leave no entry.
  attribute_changes.emplace_back(found->first, attributes);
  return 0;
}

// An injected fault, a path that is no link and a dangling link all give nothing, so a caller
// cannot tell them apart.
std::optional<std::u16string> FakePlatform::GetLinkTarget(const std::u16string& path) {
  if (CountCall() != 0) return std::nullopt;
  const auto found = links.find(GetFullPath(path));
  if (found == links.end()) return std::nullopt;
  if (files.count(found->second) == 0 && !DirectoryExists(found->second)) return std::nullopt;
  return found->second;
}

bool FakePlatform::CanOpenDirectory(const std::u16string& path) {
  if (CountCall() != 0) return false;
  return DirectoryExists(Resolved(path));
}

bool FakePlatform::CreateDirectory(const std::u16string& path) {
  if (CountCall() != 0) return false;
  const std::u16string full = GetFullPath(path);
  // Makes a single level, so the parent must exist: "C:\a\b" fails until "C:\a" is made. A
  // directory that is already there also gives false, and only new ones are logged.
  if (DirectoryExists(full) || files.count(full) != 0 || !DirectoryExists(ParentOf(full))) {
    return false;
  }
  directories.insert(full);
  created_directories.push_back(full);
  return true;
}

// Neither can fail: a failure would only leave the cause untold, which no fault test needs.
bool FakePlatform::IsOpenElsewhere(const std::u16string& path) {
  const std::u16string full = Resolved(path);
  return held.count(full) != 0 || open_elsewhere.count(full) != 0 || holders.count(full) != 0;
}

std::vector<FileHolder> FakePlatform::GetFileHolders(const std::u16string& path) {
  const auto found = holders.find(Resolved(path));
  return found == holders.end() ? std::vector<FileHolder>() : found->second;
}

OutputKind FakePlatform::GetOutputKind() { return output_kind; }

std::string FakePlatform::EncodeForOutput(OutputKind kind, std::u16string_view text) {
  // kUnknown is encoded like redirected output.
  const uint32_t code_page = kind == OutputKind::kConsole ? console_code_page : ansi_code_page;
  if (code_page == kCodePageUtf8) return ToUtf8(text);
  std::string bytes;
  for (const char16_t unit : text) bytes += unit < 0x80 ? static_cast<char>(unit) : '?';
  return bytes;
}

bool FakePlatform::WritesUtf8(OutputKind kind) {
  return (kind == OutputKind::kConsole ? console_code_page : ansi_code_page) == kCodePageUtf8;
}

uint32_t FakePlatform::WriteStandardOutput(std::string_view bytes) {
  // Console writes are not counted as fallible calls; they fail through output_error alone, and
  // then nothing is appended.
  if (output_error != 0) return output_error;
  output.append(bytes);
  return 0;
}

void FakePlatform::WriteStandardError(std::string_view bytes) { error_output.append(bytes); }

InputResult FakePlatform::ReadStandardInputLine() {
  if (input_error != 0) return {input_error};
  // Takes the line feed or Ctrl+Z (0x1A) along with the line: "a\nb" leaves "b". With neither
  // present, the rest of the input is used up.
  size_t end = input.find_first_of("\n\x1A");
  input.erase(0, end == std::string::npos ? input.size() : end + 1);
  return {};
}

FileResult FakePlatform::ReadStandardInput(ByteBuffer& bytes) {
  if (input_error != 0) return {input_error, FileStep::kRead};
  if (const uint32_t code = CountCall()) return {code, FileStep::kRead};
  bytes = ByteBuffer(input);
  // The input is consumed, so a second read succeeds with no bytes.
  input.clear();
  return {};
}

void FakePlatform::SetConsoleTitle(const std::u16string& title) { console_title = title; }

TokenKind FakePlatform::GetTokenKind() { return token_kind; }

std::u16string FakePlatform::GetSystemDirectory() { return system_directory; }

std::optional<std::u16string> FakePlatform::GetResolverDataFolder() {
  // The folder is checked in its full form but handed out as the test wrote it.
  if (!resolver_data_folder || !DirectoryExists(GetFullPath(*resolver_data_folder))) {
    return std::nullopt;
  }
  return resolver_data_folder;
}

// Only records the command; nothing is run, and no call is counted, since StartHidden has no way
// to report a failure.
void FakePlatform::StartHidden(const std::u16string& command) {
  started_commands.push_back(command);
}

}  // namespace quarnel
