// Utf.cpp: UTF-8 encoding and strict decoding, in one pass each.
#include "text/Utf.h"

#include <cstdint>

#include "text/EightBytes.h"

namespace quarnel {
namespace {

// Stands in for what has no valid encoding: a lone surrogate in AppendUtf8 and each ill-formed
// byte in FromUtf8Lenient. It lies below 0x10000, so it is one UTF-16 unit.
constexpr char32_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Picks the shortest form by range and does not check for surrogates: one passed in would come out
// as three bytes that DecodeOne rejects, so AppendUtf8 replaces lone ones first.
void AppendCodePoint(char32_t code_point, std::string& out) {
  if (code_point < 0x80) {
    out.push_back(static_cast<char>(code_point));
  } else if (code_point < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code_point >> 6)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else if (code_point < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (code_point >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code_point >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  }
}

void AppendUtf16(char32_t code_point, std::u16string& out) {
  if (code_point < 0x10000) {
    out.push_back(static_cast<char16_t>(code_point));
  } else {
    // The 20 bits left after the subtraction are split ten and ten: U+1F600 gives 0xF600, whose
    // high bits 0x3D make 0xD83D and whose low bits 0x200 make 0xDE00.
    code_point -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (code_point >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (code_point & 0x3FF)));
  }
}

// Decodes the well-formed sequence at `bytes[pos]` (Unicode Table 3-7) and moves `pos` past it;
// returns false, leaving `pos` on the offending lead byte, when the sequence is ill-formed.
bool DecodeOne(std::string_view bytes, size_t& pos, char32_t& code_point) {
  // The lead byte is read without a bounds check, so `pos` must be below the size on entry.
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
  const uint8_t lead = byte(pos);
  if (lead < 0x80) {
    code_point = lead;
    ++pos;
    return true;
  }
  size_t length = 0;
  // Only the second byte's range depends on the lead; four leads below narrow it, and later bytes
  // take the full 0x80 to 0xBF.
  uint8_t second_low = 0x80, second_high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code_point = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code_point = lead & 0x0F;
    if (lead == 0xE0) second_low = 0xA0;   // overlong
    if (lead == 0xED) second_high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code_point = lead & 0x07;
    if (lead == 0xF0) second_low = 0x90;   // overlong
    if (lead == 0xF4) second_high = 0x8F;  // above U+10FFFF
  } else {
    // Reached by continuation bytes without a lead (0x80 to 0xBF), by 0xC0 and 0xC1, which could
    // only begin overlong forms, and by 0xF5 and above.
    return false;
  }
  // A sequence cut off by the end of the text is ill-formed too. From here on `code_point` may
  // hold a partial value when false is returned.
  if (pos + length > bytes.size()) return false;
  for (size_t i = 1; i < length; ++i) {
    const uint8_t next = byte(pos + i);
    const uint8_t low = i == 1 ? second_low : 0x80;
    const uint8_t high = i == 1 ? second_high : 0xBF;
    if (next < low || next > high) return false;
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    code_point = (code_point << 6) | (next & 0x3F);
  }
  pos += length;
  return true;
}

}  // namespace

void AppendCodePointUtf8(char32_t code_point, std::string& out) {
  AppendCodePoint(code_point, out);
}

size_t WellFormedUtf8Length(std::string_view bytes) {
  size_t pos = 0;
  while (pos < bytes.size()) {
    // The bulk of a HOSTS file is ASCII: skip it a word at a time.
    while (pos + 8 <= bytes.size() && IsAllAscii(LoadEightBytes(bytes.data() + pos))) pos += 8;
    // The word loop can end exactly at the end of the text, where the read below would be out of
    // bounds.
    if (pos >= bytes.size()) break;
    // Steps over single ASCII bytes, either in a tail shorter than eight or ahead of a non-ASCII
    // byte in the same word.
    if (static_cast<uint8_t>(bytes[pos]) < 0x80) {
      ++pos;
      continue;
    }
    char32_t code_point = 0;
    // DecodeOne leaves `pos` on the lead byte of a sequence that is ill-formed.
    if (!DecodeOne(bytes, pos, code_point)) return pos;
  }
  return bytes.size();
}

bool IsWellFormedUtf16(std::u16string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      // Together with the loop's own increment this passes both halves of the pair, so the low one
      // is not taken for a lone surrogate.
      ++i;
    } else if (IsHighSurrogate(text[i]) || IsLowSurrogate(text[i])) {
      return false;
    }
  }
  return true;
}

// Takes each length from the lead byte alone, so `bytes` must be well-formed and start on a
// character boundary. When `units` exceeds what the text holds, the result is its size.
size_t Utf8OffsetOfUnits(std::string_view bytes, size_t units) {
  size_t pos = 0;
  while (pos < bytes.size() && units > 0) {
    const auto lead = static_cast<uint8_t>(bytes[pos]);
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // A four-byte sequence is a surrogate pair: two code units.
    const size_t unit_count = length == 4 ? 2 : 1;
    // An offset that falls between the halves of a pair is rounded down to the start of the
    // four-byte character.
    if (unit_count > units) break;
    units -= unit_count;
    pos += length;
  }
  return pos;
}

// `piece` must be a view into `decoded`, and `decoded` the UTF-16 form of `bytes`, since the
// offset comes from subtracting their pointers. With "é x" and the piece "x", two units precede
// it, which are three bytes, so the span is byte 3 to 4.
std::string_view Utf8SpanOf(std::string_view bytes, std::u16string_view decoded,
                            std::u16string_view piece) {
  const auto units = static_cast<size_t>(piece.data() - decoded.data());
  const size_t begin = Utf8OffsetOfUnits(bytes, units);
  const size_t end = begin + Utf8OffsetOfUnits(bytes.substr(begin), piece.size());
  return bytes.substr(begin, end - begin);
}

void AppendUtf8(std::u16string_view text, std::string& out) {
  size_t i = 0;
  while (i < text.size()) {
    // Runs of ASCII, the bulk of any HOSTS file, are copied without the encoder.
    size_t ascii_end = i;
    while (ascii_end < text.size() && text[ascii_end] < 0x80) ++ascii_end;
    if (ascii_end > i) {
      const size_t old_size = out.size();
      out.resize(old_size + (ascii_end - i));
      // Taken after the resize, which may move the buffer.
      char* dest = out.data() + old_size;
      for (; i < ascii_end; ++i) *dest++ = static_cast<char>(text[i]);
      continue;
    }
    const char16_t unit = text[i];
    if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      AppendCodePoint(0x10000 + ((char32_t(unit) - 0xD800) << 10) + (text[i + 1] - 0xDC00), out);
      i += 2;
      continue;
    }
    // A high surrogate at the end of the text or without a low one after it lands here, as does a
    // low one on its own.
    AppendCodePoint(IsHighSurrogate(unit) || IsLowSurrogate(unit) ? kReplacement : unit, out);
    ++i;
  }
}

std::string ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendUtf8(text, out);
  return out;
}

// Appends to `out`. On false the earlier contents are intact, but the units decoded so far and
// zeros up to the enlarged size follow them, so the added part is usable only on true.
bool DecodeUtf8Strict(std::string_view bytes, std::u16string& out) {
  // Every byte gives at most one code unit: room for all of them, trimmed at the end.
  const size_t old_size = out.size();
  out.resize(old_size + bytes.size());
  char16_t* dest = out.data() + old_size;
  size_t pos = 0;
  while (pos < bytes.size()) {
    const auto byte = static_cast<uint8_t>(bytes[pos]);
    if (byte < 0x80) {
      *dest++ = byte;
      ++pos;
      continue;
    }
    char32_t code_point = 0;
    if (!DecodeOne(bytes, pos, code_point)) return false;
    if (code_point < 0x10000) {
      *dest++ = static_cast<char16_t>(code_point);
    } else {
      code_point -= 0x10000;
      *dest++ = static_cast<char16_t>(0xD800 + (code_point >> 10));
      *dest++ = static_cast<char16_t>(0xDC00 + (code_point & 0x3FF));
    }
  }
  out.resize(static_cast<size_t>(dest - out.data()));
  return true;
}

std::u16string FromUtf8Lenient(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  size_t pos = 0;
  while (pos < bytes.size()) {
    char32_t code_point = 0;
    if (DecodeOne(bytes, pos, code_point)) {
      AppendUtf16(code_point, out);
    } else {
      out.push_back(static_cast<char16_t>(kReplacement));
      // DecodeOne has not moved `pos`, so without this step the loop would not end. Advancing one
      // byte gives one U+FFFD per bad byte: E2 82 41 becomes two of them and "A".
      ++pos;
    }
  }
  return out;
}

}  // namespace quarnel
