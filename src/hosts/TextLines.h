// TextLines.h: text files read into lines and written from lines.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Platform.h"

namespace quarnel {

using Lines = std::vector<std::u16string>;

// The lines of the file at `path` (relative to the current directory). The encoding follows the
// byte-order mark (UTF-8, UTF-16 LE or BE; strict UTF-8 without one); CR LF, LF and lone CR break
// lines. Raises EFOpenError when the file cannot be opened, EEncodingError on ill-formed UTF-8,
// EInOutError when it fails part-way.
Lines ReadTextLines(const std::u16string& path);

// Replaces the file at `path` with `lines`, as UTF-8 without a byte-order mark, CR LF after
// every line. The file is replaced in one step: on any failure it stays as it was. Raises
// EFCreateError when it cannot be created or replaced (missing directory, no access, ReadOnly,
// Hidden or System unless `protected_target` says to replace it keeping them, held open by
// another process), EInOutError when writing the new text or giving it the attributes fails.
void WriteTextLines(const std::u16string& path, std::span<const std::u16string_view> lines,
                    ProtectedTarget protected_target = ProtectedTarget::kRefuse);
void WriteTextLines(const std::u16string& path, const Lines& lines,
                    ProtectedTarget protected_target = ProtectedTarget::kRefuse);

// The lines that the file `bytes` hold, by the rules of ReadTextLines. Raises EEncodingError.
Lines DecodeTextLines(std::string_view bytes);

// The bytes that WriteTextLines writes for `lines`.
std::string EncodeTextLines(std::span<const std::u16string_view> lines);
std::string EncodeTextLines(const Lines& lines);

}  // namespace quarnel
