// Utf.h: conversions between UTF-8 bytes and UTF-16 text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quarnel {

// Appends `text` to `out` as UTF-8; an unpaired surrogate becomes U+FFFD.
void AppendUtf8(std::u16string_view text, std::string& out);

// `text` as UTF-8; an unpaired surrogate becomes U+FFFD.
std::string ToUtf8(std::u16string_view text);

// Decodes well-formed UTF-8 `bytes` and appends the text to `out`. Returns false, with `out` in an
// unspecified state, at the first ill-formed sequence (stray or missing continuation byte,
// overlong form, encoded surrogate, value above U+10FFFF).
bool DecodeUtf8Strict(std::string_view bytes, std::u16string& out);

// The length of the longest well-formed UTF-8 start of `bytes` by the rules of DecodeUtf8Strict:
// where the first byte that is not UTF-8 stands, or the size of `bytes` where there is none. Runs
// of ASCII are checked eight bytes at a time.
size_t WellFormedUtf8Length(std::string_view bytes);

// Whether `bytes` is well-formed UTF-8 by the rules of DecodeUtf8Strict.
inline bool IsWellFormedUtf8(std::string_view bytes) {
  return WellFormedUtf8Length(bytes) == bytes.size();
}

// Whether `text` holds no unpaired surrogate.
bool IsWellFormedUtf16(std::u16string_view text);

// Appends the code point `code_point` to `out` as UTF-8.
void AppendCodePointUtf8(char32_t code_point, std::string& out);

// The byte offset in the well-formed UTF-8 `bytes` of the UTF-16 code unit offset `units`.
size_t Utf8OffsetOfUnits(std::string_view bytes, size_t units);

// The part of the well-formed UTF-8 `bytes` that `piece`, a view into `decoded` (the UTF-16 form
// of `bytes`), stands for.
std::string_view Utf8SpanOf(std::string_view bytes, std::u16string_view decoded,
                            std::u16string_view piece);

// Decodes `bytes` as UTF-8, each ill-formed sequence becoming U+FFFD: for text from outside
// (arguments, environment) that must never stop the run.
std::u16string FromUtf8Lenient(std::string_view bytes);

}  // namespace quarnel
