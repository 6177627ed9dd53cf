// HostNameSearch.cpp: Boyer-Moore-Horspool over bytes folded to upper case.
#include "hosts/HostNameSearch.h"

#include <cassert>
#include <cstdint>

namespace quarnel {
namespace {

uint8_t Upper(char byte) {
  const auto value = static_cast<uint8_t>(byte);
  return value >= 'a' && value <= 'z' ? static_cast<uint8_t>(value - 0x20) : value;
}

}  // namespace

HostNameSearch::HostNameSearch(std::string_view needle, std::string_view text) : text_(text) {
  for (char byte : needle) needle_ += static_cast<char>(Upper(byte));
  // A byte that is not in the needle lets the window jump its whole length.
  shift_.fill(needle_.size());
  // The last needle byte is left out, as its distance would be 0 and the search would stand still.
  // For "ABCA" the shifts are A 3, B 2, C 1, others 4.
  for (size_t i = 0; i + 1 < needle_.size(); ++i) {
    const uint8_t upper = static_cast<uint8_t>(needle_[i]);
    shift_[upper] = needle_.size() - 1 - i;
    // NextMatch looks up the raw text byte, so the lower-case letter needs the same shift.
    if (upper >= 'A' && upper <= 'Z') shift_[upper + 0x20u] = shift_[upper];
  }
}

size_t HostNameSearch::NextMatch(size_t from) const {
  const size_t size = needle_.size();
  for (size_t pos = from; pos + size <= text_.size();) {
    const char last = text_[pos + size - 1];
    size_t i = size;
    while (i > 0 && Upper(text_[pos + i - 1]) == static_cast<uint8_t>(needle_[i - 1])) --i;
    if (i == 0) return pos;
    pos += shift_[static_cast<uint8_t>(last)];
  }
  // With no match left, the text's size also keeps later lines from searching again.
  return text_.size();
}

bool HostNameSearch::FoundIn(std::string_view line) {
  if (needle_.empty()) return true;
  assert(line.data() >= text_.data() && line.data() + line.size() <= text_.data() + text_.size());
  const auto begin = static_cast<size_t>(line.data() - text_.data());
  // The match found before serves every line up to it; a line past it searches on from its start.
  if (!searched_ || match_ < begin) {
    match_ = NextMatch(begin);
    searched_from_ = begin;
    searched_ = true;
  }
  assert(begin >= searched_from_);
  // A match that runs past the line's end does not count, and a later one would end further on
  // still.
  return match_ + needle_.size() <= begin + line.size();
}

}  // namespace quarnel
