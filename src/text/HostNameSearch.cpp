// HostNameSearch.cpp: a search eight bytes at a time, with a to z folded to A to Z.
#include "text/HostNameSearch.h"

#include <bit>
#include <cassert>
#include <cstdint>

#include "text/Ascii.h"
#include "text/EightBytes.h"

namespace quarnel {
namespace {

}  // namespace

HostNameSearch::HostNameSearch(std::string_view needle, std::string_view text) : text_(text) {
  for (char byte : needle) needle_ += UpperAscii(byte);
}

HostNameSearch::ByteTest HostNameSearch::TestFor(char upper) {
  const auto value = static_cast<uint8_t>(upper);
  // A letter in either case: the bit that tells the cases apart is set before the comparison.
  if (IsAsciiUpper(value)) return {EachByte(kAsciiCaseBit), EachByte(LowerAscii(value))};
  return {0, EachByte(value)};
}

bool HostNameSearch::MatchesAt(size_t pos) const {
  for (size_t i = 0; i < needle_.size(); ++i) {
    if (UpperAscii(text_[pos + i]) != needle_[i]) return false;
  }
  return true;
}

size_t HostNameSearch::NextMatch(size_t from) const {
  const size_t last = needle_.size() - 1;
  size_t pos = from;
  if constexpr (std::endian::native == std::endian::little) {
    // Eight positions at a time: those where the needle's first and last bytes both stand are
    // the only ones worth comparing whole, and they are rare.
    const ByteTest first = TestFor(needle_.front()), final = TestFor(needle_.back());
    for (; pos + last + sizeof(uint64_t) <= text_.size(); pos += sizeof(uint64_t)) {
      const uint64_t head = LoadEightBytes(text_.data() + pos);
      const uint64_t tail = LoadEightBytes(text_.data() + pos + last);
      for (uint64_t candidates = ZeroBytes((head | first.case_bit) ^ first.wanted) &
                                 ZeroBytes((tail | final.case_bit) ^ final.wanted);
           candidates != 0; candidates &= candidates - 1) {
        const size_t at = pos + static_cast<size_t>(std::countr_zero(candidates)) / 8;
        if (MatchesAt(at)) return at;
      }
    }
  }
  for (; pos + last < text_.size(); ++pos) {
    if (MatchesAt(pos)) return pos;
  }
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
  return match_ + needle_.size() <= begin + line.size();
}

}  // namespace quarnel
