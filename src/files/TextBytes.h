// TextBytes.h: a text file held as one UTF-8 buffer, checked or converted once, walked by line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Platform.h"

namespace quarnel {

// The text of a file as UTF-8 without a byte-order mark. A UTF-8 file is kept as read; a UTF-16
// file is converted once, its line breaks written as CR LF.
struct TextBytes {
  ByteBuffer file;         // the bytes of a UTF-8 file, as read
  size_t begin = 0;        // where the text starts in `file`, past a byte-order mark
  std::string converted;   // the text of a UTF-16 file
  bool is_converted = false;
  // Offsets in Text() of the U+FFFD that stand for unpaired surrogates of a UTF-16 file, in
  // ascending order. Lines that hold one are no entry and yield no name.
  std::vector<size_t> unpaired;
  // The file began with a byte-order mark (UTF-8, UTF-16 LE or BE).
  bool marked = false;

  std::string_view Text() const {
    return is_converted ? std::string_view(converted) : file.View().substr(begin);
  }
  // The bytes of the file as they were read, where the text keeps them (a UTF-8 file).
  std::optional<std::string_view> Raw() const {
    if (is_converted) return std::nullopt;
    return file.View();
  }
};

// The text of the file bytes `bytes`: the encoding follows the byte-order mark (UTF-8, UTF-16 LE
// or BE; strict UTF-8 without one); a UTF-16 file's unpaired surrogates and a lone last byte
// become U+FFFD; a mark alone is one empty line. Raises EEncodingError on ill-formed UTF-8.
TextBytes DecodeTextBytes(ByteBuffer bytes);
// DecodeTextBytes of a copy of `bytes`.
TextBytes DecodeTextBytes(std::string_view bytes);
// DecodeTextBytes, but each ill-formed UTF-8 sequence becomes U+FFFD, and such a text is
// converted (it has no Raw bytes): for a file that is shown or replaced, never edited.
TextBytes DecodeTextBytesLeniently(ByteBuffer bytes);

// The text of the file at `path`. Raises what ReadFileBytes and DecodeTextBytes raise.
TextBytes ReadTextBytes(const std::u16string& path);

// Whether the eight bytes at `bytes` hold a CR or an LF.
inline bool HoldsLineBreak(const char* bytes) {
  constexpr uint64_t kOnes = 0x0101010101010101ULL;
  constexpr uint64_t kLowBits = 0x7F * kOnes;
  uint64_t word = 0;
  std::memcpy(&word, bytes, sizeof word);
  // The high bit of each byte of `x` that is zero, and of no other.
  const auto zero_bytes = [](uint64_t x) { return ~(((x & kLowBits) + kLowBits) | x) & ~kLowBits; };
  return (zero_bytes(word ^ ('\r' * kOnes)) | zero_bytes(word ^ ('\n' * kOnes))) != 0;
}
// Calls `take(line, unpaired)` with every line of `text` and whether it holds an unpaired
// surrogate: CR LF, LF and a lone CR end a line, and the text after the last break is one more
// line when it is not empty.
template <typename Take>
void ForEachTextLine(const TextBytes& text, Take take) {
  const std::string_view bytes = text.Text();
  const char* const base = bytes.data();
  const char* const end = base + bytes.size();
  auto unpaired = text.unpaired.begin();
  const char* start = base;
  const char* pos = base;
  const auto emit = [&](const char* line_end) {
    bool holds_unpaired = false;
    while (unpaired != text.unpaired.end() && *unpaired < static_cast<size_t>(line_end - base)) {
      holds_unpaired = true;
      ++unpaired;
    }
    take(std::string_view(start, static_cast<size_t>(line_end - start)), holds_unpaired);
  };
  while (pos != end) {
    // Most bytes are no line break: they are passed by eight at a time.
    while (end - pos >= 8 && !HoldsLineBreak(pos)) pos += 8;
    if (pos == end) break;
    if (*pos != '\r' && *pos != '\n') {
      ++pos;
      continue;
    }
    // The break is measured before `take`, which may write over the lines walked so far.
    const char* const next = pos + ((*pos == '\r' && pos + 1 != end && pos[1] == '\n') ? 2 : 1);
    emit(pos);
    pos = next;
    start = pos;
  }
  if (start != end) emit(end);
}

}  // namespace quarnel
