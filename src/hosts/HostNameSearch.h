// HostNameSearch.h: finding where a host name may stand in a line, a to z and A to Z alike.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace quarnel {

// A search for the bytes of `needle` in text, each of a to z and A to Z matching either case (as
// SameHostName compares), by Boyer-Moore-Horspool: most lines are passed by after a few bytes.
class HostNameSearch {
 public:
  explicit HostNameSearch(std::string_view needle);

  // Whether `text` holds the needle; true for every text when the needle is empty.
  bool FoundIn(std::string_view text) const;

 private:
  std::string needle_;  // with a to z mapped to A to Z
  // How far the search may move on after a window whose last byte is the index.
  std::array<size_t, 256> shift_{};
};

}  // namespace quarnel
