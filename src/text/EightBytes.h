// EightBytes.h: eight bytes of text tested at once, held in one 64-bit word.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace quarnel {

// The word whose eight bytes are each `byte`.
constexpr uint64_t EachByte(uint8_t byte) { return byte * 0x0101010101010101ULL; }

// The eight bytes at `bytes` as one word, in the machine's byte order.
inline uint64_t LoadEightBytes(const char* bytes) {
  uint64_t word = 0;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

// The first `count` bytes at `bytes` (at most eight) as one word, the rest of it zero.
inline uint64_t LoadBytes(const char* bytes, size_t count) {
  uint64_t word = 0;
  std::memcpy(&word, bytes, count);
  return word;
}

// 0x80 in each byte of `word` that is zero, and 0 in every other: no carry crosses a byte.
constexpr uint64_t ZeroBytes(uint64_t word) {
  return ~(((word & EachByte(0x7F)) + EachByte(0x7F)) | word) & EachByte(0x80);
}

// Whether any of the eight bytes of `word` is `byte`.
constexpr bool HoldsByte(uint64_t word, uint8_t byte) {
  return ZeroBytes(word ^ EachByte(byte)) != 0;
}

// Whether the eight bytes of `word` are all ASCII, below 0x80.
constexpr bool IsAllAscii(uint64_t word) { return (word & EachByte(0x80)) == 0; }

}  // namespace quarnel
