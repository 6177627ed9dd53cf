// TextBytes.cpp: checking a UTF-8 file and converting a UTF-16 file, once each.
#include "files/TextBytes.h"

#include <cstdint>
#include <functional>

#include "files/Errors.h"
#include "files/FileBytes.h"
#include "text/Utf.h"

namespace quarnel {
namespace {

bool StartsWith(std::string_view bytes, std::string_view mark) {
  return bytes.substr(0, mark.size()) == mark;
}

bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The UTF-16 `bytes` (without their mark) as UTF-8 with CR LF after every line; an unpaired
// surrogate becomes U+FFFD and is noted in `text.unpaired`, a lone last byte becomes U+FFFD.
void ConvertUtf16(std::string_view bytes, bool little, TextBytes& text) {
  text.is_converted = true;
  std::string& out = text.converted;
  out.reserve(bytes.size() / 2 * 3 + 8);
  const size_t count = bytes.size() / 2;
  const auto unit_at = [&](size_t i) -> char32_t {
    const auto first = static_cast<uint8_t>(bytes[2 * i]);
    const auto second = static_cast<uint8_t>(bytes[2 * i + 1]);
    return static_cast<char32_t>(little ? first | (second << 8) : (first << 8) | second);
  };
  bool line_open = false;  // text after the last break
  for (size_t i = 0; i < count; ++i) {
    const char32_t unit = unit_at(i);
    if (unit == u'\r' || unit == u'\n') {
      if (unit == u'\r' && i + 1 < count && unit_at(i + 1) == u'\n') ++i;
      out += "\r\n";
      line_open = false;
      continue;
    }
    line_open = true;
    if (unit < 0x80) {
      out.push_back(static_cast<char>(unit));
    } else if (IsHighSurrogate(unit) && i + 1 < count && IsLowSurrogate(unit_at(i + 1))) {
      AppendCodePointUtf8(0x10000 + ((unit - 0xD800) << 10) + (unit_at(i + 1) - 0xDC00), out);
      ++i;
    } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
      text.unpaired.push_back(out.size());
      AppendCodePointUtf8(0xFFFD, out);
    } else {
      AppendCodePointUtf8(unit, out);
    }
  }
  // A lone last byte is no character; it is shown, not silently dropped.
  if (bytes.size() % 2 != 0) {
    AppendCodePointUtf8(0xFFFD, out);
    line_open = true;
  }
  if (line_open) out += "\r\n";
}

// Where the byte at `offset` of the UTF-8 `text`, all well-formed before it, stands: lines broken
// as ForEachTextLine breaks them, columns counted in characters.
TextPosition PositionOf(std::string_view text, size_t offset, std::u16string name) {
  TextPosition position{std::move(name), 1, 1};
  size_t start = 0;
  for (size_t end = LineEnd(text, 0); end < offset; end = LineEnd(text, start)) {
    start = NextLineStart(text, end);
    ++position.line;
  }
  for (size_t pos = start; pos < offset; ++pos) {
    if ((static_cast<uint8_t>(text[pos]) & 0xC0) != 0x80) ++position.column;
  }
  return position;
}

// `bytes` with each byte that is not part of a well-formed sequence written as U+FFFD, and noted.
void ReplaceIllFormed(std::string_view bytes, TextBytes& text) {
  std::string& out = text.converted;
  out.reserve(bytes.size() + 16);
  for (size_t pos = 0;;) {
    const size_t length = WellFormedUtf8Length(bytes.substr(pos));
    out.append(bytes.substr(pos, length));
    pos += length;
    if (pos == bytes.size()) break;
    text.ill_formed.push_back({out.size(), static_cast<uint8_t>(bytes[pos])});
    AppendCodePointUtf8(0xFFFD, out);
    ++pos;
  }
}

// What becomes of a UTF-8 file that is not well-formed.
enum class IllFormed { kRaise, kReplace };

// How an error names the text, asked for only when there is an error.
using TextName = std::function<std::u16string()>;

TextBytes Decode(ByteBuffer bytes, IllFormed ill_formed, const TextName& name) {
  TextBytes text;
  const std::string_view view = bytes.View();
  const bool utf16_little = StartsWith(view, "\xFF\xFE");
  const bool utf16_big = StartsWith(view, "\xFE\xFF");
  if (utf16_little || utf16_big) {
    text.marked = true;
    // A file that holds a byte-order mark and nothing else is one empty line.
    if (view.size() == 2) {
      text.is_converted = true;
      text.converted = "\r\n";
    } else {
      ConvertUtf16(view.substr(2), utf16_little, text);
    }
    return text;
  }
  const bool marked = StartsWith(view, "\xEF\xBB\xBF");
  text.marked = marked;
  if (marked && view.size() == 3) {
    text.is_converted = true;
    text.converted = "\r\n";
    return text;
  }
  text.begin = marked ? 3 : 0;
  const std::string_view utf8 = view.substr(text.begin);
  if (const size_t length = WellFormedUtf8Length(utf8); length != utf8.size()) {
    if (ill_formed == IllFormed::kRaise) {
      throw EEncodingError(PositionOf(utf8, length, name()), static_cast<uint8_t>(utf8[length]));
    }
    // Not the file's bytes, so the text is converted: it has no Raw bytes.
    ReplaceIllFormed(utf8, text);
    text.is_converted = true;
    text.begin = 0;
    return text;
  }
  text.file = std::move(bytes);
  return text;
}

}  // namespace

TextBytes DecodeTextBytes(ByteBuffer bytes, std::u16string_view name) {
  return Decode(std::move(bytes), IllFormed::kRaise, [name] { return std::u16string(name); });
}

TextBytes DecodeTextBytes(ByteBuffer bytes) { return DecodeTextBytes(std::move(bytes), u""); }

TextBytes DecodeTextBytes(std::string_view bytes) { return DecodeTextBytes(ByteBuffer(bytes)); }

TextBytes DecodeTextBytesLeniently(ByteBuffer bytes) {
  return Decode(std::move(bytes), IllFormed::kReplace, TextName());
}

TextBytes ReadTextBytes(const std::u16string& path, FileVersion* version) {
  return Decode(ReadFileBytes(path, version), IllFormed::kRaise,
                [&path] { return CurrentPlatform().GetFullPath(path); });
}

TextBytes ReadTextBytesLeniently(const std::u16string& path) {
  return DecodeTextBytesLeniently(ReadFileBytes(path));
}

}  // namespace quarnel
