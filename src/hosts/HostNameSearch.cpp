// HostNameSearch.cpp: Boyer-Moore-Horspool over bytes folded to upper case.
#include "hosts/HostNameSearch.h"

#include <cstdint>

namespace quarnel {
namespace {

uint8_t Upper(char byte) {
  const auto value = static_cast<uint8_t>(byte);
  return value >= 'a' && value <= 'z' ? static_cast<uint8_t>(value - 0x20) : value;
}

}  // namespace

HostNameSearch::HostNameSearch(std::string_view needle) {
  for (char byte : needle) needle_ += static_cast<char>(Upper(byte));
  shift_.fill(needle_.size());
  for (size_t i = 0; i + 1 < needle_.size(); ++i) {
    const uint8_t upper = static_cast<uint8_t>(needle_[i]);
    shift_[upper] = needle_.size() - 1 - i;
    if (upper >= 'A' && upper <= 'Z') shift_[upper + 0x20u] = shift_[upper];
  }
}

bool HostNameSearch::FoundIn(std::string_view text) const {
  const size_t size = needle_.size();
  if (size == 0) return true;
  for (size_t pos = 0; pos + size <= text.size();) {
    const char last = text[pos + size - 1];
    size_t i = size;
    while (i > 0 && Upper(text[pos + i - 1]) == static_cast<uint8_t>(needle_[i - 1])) --i;
    if (i == 0) return true;
    pos += shift_[static_cast<uint8_t>(last)];
  }
  return false;
}

}  // namespace quarnel
