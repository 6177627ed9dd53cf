// TextLines.cpp: the model of text reading, one line and one step at a time.
#include "model/TextLines.h"

#include <cstdint>

#include "files/Errors.h"
#include "text/Utf.h"

namespace quarnel::test {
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
  size_t start = 0;
  for (size_t pos = 0; pos < text.size(); ++pos) {
    if (text[pos] != Char('\r') && text[pos] != Char('\n')) continue;
    take(text.substr(start, pos - start));
    if (text[pos] == Char('\r') && pos + 1 < text.size() && text[pos + 1] == Char('\n')) ++pos;
    start = pos + 1;
  }
  if (start < text.size()) take(text.substr(start));
}

// The error for the ill-formed UTF-8 `line`, the `line_number`th: its first byte that is not UTF-8
// ends the longest start of the line that decodes, and its column counts the characters before.
EEncodingError IllFormedLineError(std::string_view line, size_t line_number) {
  size_t length = line.size();
  std::u16string decoded;
  while (decoded.clear(), !DecodeUtf8Strict(line.substr(0, length), decoded)) --length;
  size_t column = 1;
  for (char16_t unit : decoded) {
    if (unit < 0xDC00 || unit > 0xDFFF) ++column;
  }
  return EEncodingError(TextPosition{u"", line_number, column}, static_cast<uint8_t>(line[length]));
}

}  // namespace

Lines DecodeTextLines(std::string_view bytes) {
  const size_t size_with_mark = bytes.size();
  const Encoding encoding = DetectEncoding(bytes);
  // A file that holds a byte-order mark and nothing else is one empty line.
  if (bytes.empty() && size_with_mark != 0) return Lines{std::u16string()};
  Lines lines;
  if (encoding == Encoding::kUtf8) {
    // Line breaks are ASCII and never part of a longer sequence, so each line decodes alone.
    ForEachLine(bytes, [&lines](std::string_view line) {
      std::u16string& decoded = lines.emplace_back();
      if (!DecodeUtf8Strict(line, decoded)) throw IllFormedLineError(line, lines.size());
    });
  } else {
    const std::u16string text = DecodeUtf16(bytes, encoding);
    ForEachLine(std::u16string_view(text),
                [&lines](std::u16string_view line) { lines.emplace_back(line); });
  }
  return lines;
}

std::string EncodeTextLines(const Lines& lines) {
  std::string bytes;
  for (const std::u16string& line : lines) bytes += ToUtf8(line) + "\r\n";
  return bytes;
}

std::vector<ByteLine> ByteLinesOf(const Lines& lines) {
  std::vector<ByteLine> byte_lines;
  for (const std::u16string& line : lines) {
    byte_lines.push_back({ToUtf8(line), !IsWellFormedUtf16(line)});
  }
  return byte_lines;
}

std::vector<ByteLine> ByteLinesOf(const TextBytes& text) {
  std::vector<ByteLine> byte_lines;
  ForEachTextLine(text, [&byte_lines](std::string_view line, bool unpaired) {
    byte_lines.push_back({std::string(line), unpaired});
  });
  return byte_lines;
}

}  // namespace quarnel::test
