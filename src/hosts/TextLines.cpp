// TextLines.cpp: decoding, line breaking and encoding of text files.
#include "hosts/TextLines.h"

#include <cstdint>

#include "hosts/Errors.h"
#include "hosts/Utf.h"
#include "platform/Platform.h"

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

Lines SplitLines(std::u16string_view text) {
  Lines lines;
  size_t start = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    const char16_t unit = text[pos];
    if (unit != u'\r' && unit != u'\n') {
      ++pos;
      continue;
    }
    lines.emplace_back(text.substr(start, pos - start));
    pos += (unit == u'\r' && pos + 1 < text.size() && text[pos + 1] == u'\n') ? 2 : 1;
    start = pos;
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

// The system's words for `code`, without the blanks, control characters and full stops that end
// them.
std::u16string SystemReason(uint32_t code) {
  std::u16string reason = CurrentPlatform().GetErrorMessage(code);
  while (!reason.empty() && (reason.back() <= u' ' || reason.back() == u'.')) reason.pop_back();
  return reason;
}

std::u16string FileMessage(std::u16string_view what, const std::u16string& path, uint32_t code) {
  return std::u16string(what) + u" \"" + CurrentPlatform().GetFullPath(path) + u"\". " +
         SystemReason(code);
}

}  // namespace

Lines DecodeTextLines(std::string_view bytes) {
  const bool had_mark =
      bytes.size() >= 2 && (StartsWith(bytes, "\xEF\xBB\xBF") || StartsWith(bytes, "\xFF\xFE") ||
                            StartsWith(bytes, "\xFE\xFF"));
  const Encoding encoding = DetectEncoding(bytes);
  std::u16string text;
  if (encoding == Encoding::kUtf8) {
    if (!DecodeUtf8Strict(bytes, text)) throw EEncodingError();
  } else {
    text = DecodeUtf16(bytes, encoding);
  }
  // A file that holds a byte-order mark and nothing else is one empty line.
  if (had_mark && text.empty()) return Lines{std::u16string()};
  return SplitLines(text);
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

Lines ReadTextLines(const std::u16string& path) {
  std::string bytes;
  const FileResult result = CurrentPlatform().ReadWholeFile(path, bytes);
  if (!result.ok()) {
    if (result.step == FileStep::kOpen) {
      throw EFOpenError(FileMessage(u"Cannot open file", path, result.error));
    }
    throw EInOutError(FileMessage(u"Cannot read file", path, result.error));
  }
  return DecodeTextLines(bytes);
}

void WriteTextLines(const std::u16string& path, const Lines& lines) {
  const std::vector<std::u16string_view> views(lines.begin(), lines.end());
  WriteTextLines(path, std::span<const std::u16string_view>(views));
}

void WriteTextLines(const std::u16string& path, std::span<const std::u16string_view> lines) {
  const FileResult result = CurrentPlatform().WriteWholeFile(path, EncodeTextLines(lines));
  if (result.ok()) return;
  if (result.step == FileStep::kCreate) {
    throw EFCreateError(FileMessage(u"Cannot create file", path, result.error));
  }
  throw EInOutError(FileMessage(u"Cannot write file", path, result.error));
}

}  // namespace quarnel
