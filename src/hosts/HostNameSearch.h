// HostNameSearch.h: finding the lines of a text that may hold a host name, a to z and A to Z alike.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace quarnel {

// A search for the bytes of a needle in one text, each of a to z and A to Z matching either case
// (as SameHostName compares), by Boyer-Moore-Horspool over the whole text rather than line by
// line: a rare needle costs a few bytes of search per needle length of text.
class HostNameSearch {
 public:
  // Searches `text` for `needle`.
  HostNameSearch(std::string_view needle, std::string_view text);

  // Whether `line` holds the needle; true for every line when the needle is empty. `line` is a
  // view into the text, and each call's line starts after the line of the call before.
  bool FoundIn(std::string_view line);

 private:
  // The position of the first match at or after `from` in the text, or the text's size.
  size_t NextMatch(size_t from) const;

  std::string needle_;  // with a to z mapped to A to Z
  std::string_view text_;
  // How far the search may move on after a window whose last byte is the index.
  std::array<size_t, 256> shift_{};
  size_t match_ = 0;  // the first match at or after `searched_from_`
  size_t searched_from_ = 0;
  bool searched_ = false;
};

}  // namespace quarnel
