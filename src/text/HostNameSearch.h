// HostNameSearch.h: finding the lines of a text that may hold a host name, a to z and A to Z alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quarnel {

// A search for the bytes of a needle in one text, each of a to z and A to Z matching either case
// (as SameHostName compares), over the whole text rather than line by line: eight positions at a
// time are tested for the needle's first and last bytes, and only where both stand is the
// needle compared whole.
class HostNameSearch {
 public:
  // Searches `text` for `needle`.
  HostNameSearch(std::string_view needle, std::string_view text);

  // Whether `line` holds the needle; true for every line when the needle is empty. `line` is a
  // view into the text, and each call's line starts after the line of the call before.
  bool FoundIn(std::string_view line);
  // The position in the text of the first match at or after `from`, or the text's size where
  // there is none; the needle is not empty.
  size_t NextMatch(size_t from) const;

 private:
  // What a byte is compared with, eight at a time: (word | case_bit) ^ wanted is zero in a byte
  // that matches.
  struct ByteTest {
    uint64_t case_bit;
    uint64_t wanted;
  };
  static ByteTest TestFor(char upper);

  // Whether the needle stands at `pos` in the text.
  bool MatchesAt(size_t pos) const;

  std::string needle_;  // with a to z mapped to A to Z
  std::string_view text_;
  size_t match_ = 0;  // the first match at or after `searched_from_`
  size_t searched_from_ = 0;
  bool searched_ = false;
};

}  // namespace quarnel
