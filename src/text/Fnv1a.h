// Fnv1a.h: the 64-bit FNV-1a hash, fed one unit at a time.
#pragma once

#include <cstdint>
#include <string_view>

namespace quarnel {

// FNV-1a with 64 bits: each unit is XORed into the value, which is then multiplied by the prime.
// A unit is a byte for bytes; callers that hash wider units (UTF-16) feed them whole.
class Fnv1a64 {
 public:
  void Add(uint64_t unit) { value_ = (value_ ^ unit) * kPrime; }
  void Add(std::string_view bytes) {
    for (const char byte : bytes) Add(static_cast<uint64_t>(static_cast<unsigned char>(byte)));
  }
  uint64_t Value() const { return value_; }

 private:
  static constexpr uint64_t kOffsetBasis = 14695981039346656037ull;
  static constexpr uint64_t kPrime = 1099511628211ull;
  uint64_t value_ = kOffsetBasis;
};

}  // namespace quarnel
