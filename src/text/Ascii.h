// Ascii.h: the case of ASCII letters, a to z against A to Z, and of no other character.
#pragma once

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

#include "text/EightBytes.h"

namespace quarnel {

// The bit that tells an ASCII capital from its small letter.
constexpr uint8_t kAsciiCaseBit = 0x20;

// Whether `unit` (a byte or a UTF-16 code unit) is one of A to Z.
template <std::integral Unit>
constexpr bool IsAsciiUpper(Unit unit) {
  return unit >= 'A' && unit <= 'Z';
}

// Whether `unit` is one of a to z.
template <std::integral Unit>
constexpr bool IsAsciiLower(Unit unit) {
  return unit >= 'a' && unit <= 'z';
}

// `unit` with a to z mapped to A to Z; every other unit, a byte of a non-ASCII character
// included, as it is.
template <std::integral Unit>
constexpr Unit UpperAscii(Unit unit) {
  return IsAsciiLower(unit) ? static_cast<Unit>(unit ^ kAsciiCaseBit) : unit;
}

// `unit` with A to Z mapped to a to z; every other unit as it is.
template <std::integral Unit>
constexpr Unit LowerAscii(Unit unit) {
  return IsAsciiUpper(unit) ? static_cast<Unit>(unit ^ kAsciiCaseBit) : unit;
}

// `text` with A to Z mapped to a to z.
inline std::u16string LowerAscii(std::u16string_view text) {
  std::u16string lowered(text);
  for (char16_t& unit : lowered) unit = LowerAscii(unit);
  return lowered;
}

// The bytes of `text` with A to Z mapped to a to z.
inline std::string LowerAscii(std::string_view text) {
  std::string lowered(text);
  for (char& byte : lowered) byte = LowerAscii(byte);
  return lowered;
}

// Whether the bytes `first` and `second` are equal once a to z are mapped to A to Z; nothing
// else is folded.
inline bool EqualAsciiCaseless(std::string_view first, std::string_view second) {
  return first.size() == second.size() &&
         std::equal(first.begin(), first.end(), second.begin(),
                    [](char a, char b) { return UpperAscii(a) == UpperAscii(b); });
}

// The eight bytes of `word` with a to z mapped to A to Z and every other byte (those of non-ASCII
// characters included) as it is: UpperAscii of each byte at once.
constexpr uint64_t UpperAsciiWord(uint64_t word) {
  const uint64_t low_seven = word & EachByte(0x7F);
  // 0x80 in each byte of at least "a", and in each byte above "z", of those below 0x80.
  const uint64_t at_least_a = low_seven + EachByte(0x80 - 'a');
  const uint64_t above_z = low_seven + EachByte(0x7F - 'z');
  const uint64_t lower = at_least_a & ~above_z & ~word & EachByte(0x80);
  return word ^ (lower >> 2);
}

}  // namespace quarnel
