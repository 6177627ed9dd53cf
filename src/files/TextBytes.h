// TextBytes.h: a text file held as one UTF-8 buffer, checked or converted once, walked by line.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "files/LineBreaks.h"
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
  // The bytes that are not UTF-8 in a file read leniently, each where the U+FFFD that stands for
  // it is in Text(), in ascending order; empty for a file read strictly.
  struct IllFormedByte {
    size_t offset;
    uint8_t byte;
  };
  std::vector<IllFormedByte> ill_formed;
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
  // Whether `part`, a view into Text(), holds a U+FFFD that stands for an unpaired surrogate.
  bool HoldsUnpaired(std::string_view part) const {
    if (unpaired.empty()) return false;
    const auto offset = static_cast<size_t>(part.data() - Text().data());
    const auto found = std::lower_bound(unpaired.begin(), unpaired.end(), offset);
    return found != unpaired.end() && *found < offset + part.size();
  }
  // The bytes that are not UTF-8 whose U+FFFD `part`, a view into Text(), holds, in order.
  std::span<const IllFormedByte> IllFormedIn(std::string_view part) const {
    if (ill_formed.empty()) return {};
    const auto offset = static_cast<size_t>(part.data() - Text().data());
    const auto at = [](const IllFormedByte& byte, size_t value) { return byte.offset < value; };
    const auto first = std::lower_bound(ill_formed.begin(), ill_formed.end(), offset, at);
    const auto last = std::lower_bound(first, ill_formed.end(), offset + part.size(), at);
    return {first, last};
  }
};

// The text of the file bytes `bytes`: the encoding follows the byte-order mark (UTF-8, UTF-16 LE
// or BE; strict UTF-8 without one); a UTF-16 file's unpaired surrogates and a lone last byte
// become U+FFFD; a mark alone is one empty line. Raises EEncodingError on ill-formed UTF-8, with
// the position of the first byte that is not UTF-8 in the text (past the mark) and `name`, how
// the error names the text (TextPosition::file).
TextBytes DecodeTextBytes(ByteBuffer bytes, std::u16string_view name);
// DecodeTextBytes of a text that names nothing.
TextBytes DecodeTextBytes(ByteBuffer bytes);
// DecodeTextBytes of a copy of `bytes`, a text that names nothing.
TextBytes DecodeTextBytes(std::string_view bytes);
// DecodeTextBytes, but each byte that is not part of a well-formed UTF-8 sequence becomes one
// U+FFFD, noted in `ill_formed`, and such a text is converted (it has no Raw bytes): for a file
// that is checked, shown or replaced, never edited.
TextBytes DecodeTextBytesLeniently(ByteBuffer bytes);

// The text of the file at `path` and, given `version`, the file's version as it was read. Raises
// what ReadFileBytes and DecodeTextBytes raise; the EEncodingError names the file by its full
// path.
TextBytes ReadTextBytes(const std::u16string& path, FileVersion* version = nullptr);
// The text of the file at `path`, decoded leniently. Raises what ReadFileBytes raises.
TextBytes ReadTextBytesLeniently(const std::u16string& path);

// Calls `take(line, unpaired)` with every line of `text` and whether it holds an unpaired
// surrogate: CR LF, LF and a lone CR end a line, and the text after the last break is one more
// line when it is not empty.
template <typename Take>
void ForEachTextLine(const TextBytes& text, Take take) {
  const std::string_view bytes = text.Text();
  for (size_t start = 0; start != bytes.size();) {
    const size_t end = LineEnd(bytes, start);
    // The break is measured before `take`, which may write over the lines walked so far.
    const size_t next = NextLineStart(bytes, end);
    const std::string_view line = bytes.substr(start, end - start);
    take(line, text.HoldsUnpaired(line));
    start = next;
  }
}

}  // namespace quarnel
