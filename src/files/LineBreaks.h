// LineBreaks.h: where the lines of a UTF-8 text end: at CR LF, at LF and at a lone CR.
#pragma once

#include <cstddef>
#include <string_view>

#include "text/EightBytes.h"

namespace quarnel {

// The break that the files written end each line with.
inline constexpr std::string_view kCrLf = "\r\n";

// Whether `byte` is a CR or an LF, the bytes that line breaks are made of.
constexpr bool IsLineBreakByte(char byte) { return byte == '\r' || byte == '\n'; }

// Whether the eight bytes at `bytes` hold a CR or an LF.
inline bool HoldsLineBreak(const char* bytes) {
  const uint64_t word = LoadEightBytes(bytes);
  return (ZeroBytes(word ^ EachByte('\r')) | ZeroBytes(word ^ EachByte('\n'))) != 0;
}

// Where the line that starts at `start` in `text` ends: at the first CR or LF from `start` on,
// or at the end of the text.
inline size_t LineEnd(std::string_view text, size_t start) {
  size_t end = start;
  // Most bytes are no line break: they are passed by eight at a time.
  while (text.size() - end >= 8 && !HoldsLineBreak(text.data() + end)) end += 8;
  while (end != text.size() && !IsLineBreakByte(text[end])) ++end;
  return end;
}

// Where the line after the one that ends at `end` (as LineEnd gives it) starts: past its break,
// CR LF being one break; the end of the text when `end` is the end.
inline size_t NextLineStart(std::string_view text, size_t end) {
  if (end == text.size()) return end;
  return end + (text[end] == '\r' && end + 1 != text.size() && text[end + 1] == '\n' ? 2 : 1);
}

// Where the line before `next` ends: `next` (> 0) is a line's start or the end of the text, and
// the break before it, if any, is stepped over backwards, CR LF being one break.
inline size_t LineEndBefore(std::string_view text, size_t next) {
  size_t end = next;
  if (text[end - 1] == '\n') --end;
  if (end != 0 && text[end - 1] == '\r') --end;
  return end;
}

// Whether every CR in `text` is followed by an LF and every LF follows a CR: all its line breaks
// are CR LF. Eight bytes at a time: a CR at one position and an LF at the next must come in pairs.
inline bool AllBreaksAreCrLf(std::string_view text) {
  if (text.empty()) return true;
  if (text.front() == '\n' || text.back() == '\r') return false;
  size_t pos = 0;
  for (; pos + 1 + sizeof(uint64_t) <= text.size(); pos += sizeof(uint64_t)) {
    const uint64_t crs = ZeroBytes(LoadEightBytes(text.data() + pos) ^ EachByte('\r'));
    const uint64_t lfs = ZeroBytes(LoadEightBytes(text.data() + pos + 1) ^ EachByte('\n'));
    if (crs != lfs) return false;
  }
  for (; pos + 1 < text.size(); ++pos) {
    if ((text[pos] == '\r') != (text[pos + 1] == '\n')) return false;
  }
  return true;
}

// Where the line that holds `pos`, or ends at it, starts: past the last CR or LF before `pos`, or
// at the start of the text.
inline size_t LineStart(std::string_view text, size_t pos) {
  while (pos != 0 && !IsLineBreakByte(text[pos - 1])) --pos;
  return pos;
}

}  // namespace quarnel
