// TextLines.cpp: decoding, line breaking and encoding of text files.
#include "hosts/TextLines.h"

#include <cstdint>

#include "hosts/Errors.h"
#include "hosts/FileBytes.h"
#include "text/Utf.h"

namespace quarnel {
namespace {

enum class Encoding { kUtf8, kUtf16LittleEndian, kUtf16BigEndian };

bool StartsWith(std::string_view bytes, std::string_view mark) {
  return bytes.substr(0, mark.size()) == mark;
}

// Picks the encoding by the byte-order mark and drops the mark from `bytes`.
Encoding DetectEncoding(std::string_view& bytes) {
  if (StartsWith(bytes, "\xEF\xBB\xBF")) {
    bytes.remove_prefix(3);
    return Encoding::kUtf8;
  }
  if (StartsWith(bytes, "\xFF\xFE")) {
    bytes.remove_prefix(2);
    return Encoding::kUtf16LittleEndian;
  }
  if (StartsWith(bytes, "\xFE\xFF")) {
    bytes.remove_prefix(2);
    return Encoding::kUtf16BigEndian;
  }
  return Encoding::kUtf8;
}

std::u16string DecodeUtf16(std::string_view bytes, Encoding encoding) {
  std::u16string text;
  text.reserve(bytes.size() / 2 + 1);
  const bool little = encoding == Encoding::kUtf16LittleEndian;
  size_t pos = 0;
  for (; pos + 1 < bytes.size(); pos += 2) {
    const auto first = static_cast<uint8_t>(bytes[pos]);
    const auto second = static_cast<uint8_t>(bytes[pos + 1]);
    text.push_back(static_cast<char16_t>(little ? first | (second << 8) : (first << 8) | second));
  }
  // A lone last byte is no character; it is shown, not silently dropped.
  if (pos < bytes.size()) text.push_back(u'\uFFFD');
  return text;
}

// Calls `take` with every line of `text`: CR LF, LF and a lone CR end a line, and the text after
// the last break is one more line when it is not empty.
template <typename Char, typename Take>
void ForEachLine(std::basic_string_view<Char> text, Take take) {
  const Char* const end = text.data() + text.size();
  const Char* start = text.data();
  const Char* pos = start;
  while (pos != end) {
    if (*pos != Char('\r') && *pos != Char('\n')) {
      ++pos;
      continue;
    }
    take(std::basic_string_view<Char>(start, static_cast<size_t>(pos - start)));
    pos += (*pos == Char('\r') && pos + 1 != end && pos[1] == Char('\n')) ? 2 : 1;
    start = pos;
  }
  if (start != end) take(std::basic_string_view<Char>(start, static_cast<size_t>(end - start)));
}

}  // namespace

Lines DecodeTextLines(std::string_view bytes) {
  const size_t size_with_mark = bytes.size();
  const Encoding encoding = DetectEncoding(bytes);
  // A file that holds a byte-order mark and nothing else is one empty line.
  if (bytes.empty() && size_with_mark != 0) return Lines{std::u16string()};
  Lines lines;
  if (encoding == Encoding::kUtf8) {
    // Line breaks are ASCII and never part of a longer sequence, so each line decodes alone,
    // straight into its own string.
    ForEachLine(bytes, [&lines](std::string_view line) {
      std::u16string& decoded = lines.emplace_back();
      if (!DecodeUtf8Strict(line, decoded)) throw EEncodingError();
    });
  } else {
    const std::u16string text = DecodeUtf16(bytes, encoding);
    ForEachLine(std::u16string_view(text),
                [&lines](std::u16string_view line) { lines.emplace_back(line); });
  }
  return lines;
}

std::string EncodeTextLines(std::span<const std::u16string_view> lines) {
  size_t size = 0;
  for (std::u16string_view line : lines) size += line.size() + 2;
  std::string bytes;
  bytes.reserve(size);
  for (std::u16string_view line : lines) {
    AppendUtf8(line, bytes);
    bytes += "\r\n";
  }
  return bytes;
}

std::string EncodeTextLines(const Lines& lines) {
  const std::vector<std::u16string_view> views(lines.begin(), lines.end());
  return EncodeTextLines(views);
}

Lines ReadTextLines(const std::u16string& path) { return DecodeTextLines(ReadFileBytes(path)); }

void WriteTextLines(const std::u16string& path, const Lines& lines,
                    ProtectedTarget protected_target) {
  const std::vector<std::u16string_view> views(lines.begin(), lines.end());
  WriteTextLines(path, std::span<const std::u16string_view>(views), protected_target);
}

void WriteTextLines(const std::u16string& path, std::span<const std::u16string_view> lines,
                    ProtectedTarget protected_target) {
  WriteFileBytes(path, EncodeTextLines(lines), protected_target);
}

}  // namespace quarnel
