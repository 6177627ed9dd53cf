// FileBytes.cpp: ReadFileBytes, WriteFileBytes and the words of their errors.
#include "files/FileBytes.h"

#include "files/Errors.h"
#include "files/FailureCauses.h"
#include "platform/Platform.h"

namespace quarnel {
std::u16string SystemReason(uint32_t code) {
  // The program's own code has the program's words.
  if (code == kErrorChangedMeanwhile) return u"The file changed after it was read";
  std::u16string reason = CurrentPlatform().GetErrorMessage(code);
  while (!reason.empty() && (reason.back() <= u' ' || reason.back() == u'.')) reason.pop_back();
  return reason;
}

std::u16string FileErrorMessage(std::u16string_view what, const std::u16string& path,
                                uint32_t code) {
  return std::u16string(what) + u" \"" + CurrentPlatform().GetFullPath(path) + u"\". " +
         SystemReason(code);
}

ByteBuffer ReadFileBytes(const std::u16string& path, FileVersion* version) {
  ByteBuffer bytes;
  const FileResult result = CurrentPlatform().ReadWholeFile(path, bytes, version);
  if (!result.ok()) {
    if (result.step == FileStep::kOpen) {
      ThrowFileError(EFOpenError(FileErrorMessage(u"Cannot open file", path, result.error)), path,
                     result);
    }
    ThrowFileError(EInOutError(FileErrorMessage(u"Cannot read file", path, result.error)), path,
                   result);
  }
  return bytes;
}

void WriteFileBytes(const std::u16string& path, std::string_view bytes,
                    ProtectedTarget protected_target) {
  WriteFileBytes(path, BytePieces(&bytes, 1), protected_target);
}

void WriteFileBytes(const std::u16string& path, BytePieces pieces,
                    ProtectedTarget protected_target) {
  const FileResult result = CurrentPlatform().WriteWholeFile(path, pieces, protected_target);
  if (!result.ok()) ThrowWriteError(path, result);
}

std::unique_ptr<FileReplacement> BeginFileReplacement(const std::u16string& path,
                                                      ProtectedTarget protected_target,
                                                      const std::optional<FileVersion>& expected) {
  std::unique_ptr<FileReplacement> replacement;
  const FileResult result =
      CurrentPlatform().BeginReplace(path, protected_target, expected, replacement);
  if (!result.ok()) ThrowWriteError(path, result);
  return replacement;
}

void ThrowWriteError(const std::u16string& path, const FileResult& result) {
  // A target that cannot be replaced (held open by another process, for one) was not created
  // anew, just as when its creation fails; only a failed write of the new text is an I/O error.
  if (result.error == kErrorChangedMeanwhile) {
    ThrowFileError(EFileChanged(FileErrorMessage(u"Cannot create file", path, result.error)), path,
                   result);
  }
  if (result.step == FileStep::kCreate || result.step == FileStep::kReplace) {
    ThrowFileError(EFCreateError(FileErrorMessage(u"Cannot create file", path, result.error)), path,
                   result);
  }
  ThrowFileError(EInOutError(FileErrorMessage(u"Cannot write file", path, result.error)), path,
                 result);
}

}  // namespace quarnel
