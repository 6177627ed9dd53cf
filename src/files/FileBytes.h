// FileBytes.h: whole files read and written as bytes, with the program's error words.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Platform.h"

namespace quarnel {

// The system's words for the error `code`, without the blanks, control characters and full stops
// that end them.
std::u16string SystemReason(uint32_t code);

// "<what> "<full path>". <the system's reason>", the message of a failed file step.
std::u16string FileErrorMessage(std::u16string_view what, const std::u16string& path,
                                uint32_t code);

// The bytes of the file at `path` and, given `version`, its version as it was read. Raises
// EFOpenError when it cannot be opened, EInOutError when reading fails part-way.
ByteBuffer ReadFileBytes(const std::u16string& path, FileVersion* version = nullptr);

// Replaces the file at `path` with `bytes` in one step: on any failure it stays as it was.
// Raises EFCreateError when it cannot be created or replaced (missing directory, no access,
// ReadOnly, Hidden or System unless `protected_target` says to replace it keeping them, held
// open by another process), EInOutError when writing the new text or giving it the attributes
// fails.
void WriteFileBytes(const std::u16string& path, std::string_view bytes,
                    ProtectedTarget protected_target = ProtectedTarget::kRefuse);
// Begins to replace the file at `path`, which must still be `expected` when the replace is
// committed (Platform::BeginReplace). Raises what WriteFileBytes raises for a target that cannot
// be created.
std::unique_ptr<FileReplacement> BeginFileReplacement(
    const std::u16string& path, ProtectedTarget protected_target,
    const std::optional<FileVersion>& expected = std::nullopt);

// Raises the error of WriteFileBytes for the failed `result` of replacing the file at `path`, and
// EFileChanged where the file was no longer the version expected.
[[noreturn]] void ThrowWriteError(const std::u16string& path, const FileResult& result);

// WriteFileBytes of `pieces`, one after the other.
void WriteFileBytes(const std::u16string& path, BytePieces pieces,
                    ProtectedTarget protected_target = ProtectedTarget::kRefuse);

}  // namespace quarnel
