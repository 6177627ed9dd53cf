// HostMask.cpp: the greedy wildcard match, which goes back only to the last "*".
#include "resolver/HostMask.h"

#include <cstddef>

#include "text/Ascii.h"

namespace quarnel {
namespace {

// The position after the character that starts at `pos` in the UTF-8 `text`.
size_t NextCharacter(std::string_view text, size_t pos) {
  ++pos;
  while (pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80) ++pos;
  return pos;
}

}  // namespace

bool MatchesHostMask(std::string_view name, std::string_view mask) {
  constexpr size_t kNoStar = std::string_view::npos;
  size_t n = 0, m = 0;
  // After the last "*" seen: where the mask goes on, and where in the name its run ends now.
  size_t star_mask = kNoStar, star_name = 0;
  while (n < name.size()) {
    if (m < mask.size() && mask[m] == '*') {
      star_mask = ++m;
      star_name = n;
    } else if (m < mask.size() && mask[m] == '?') {
      n = NextCharacter(name, n);
      ++m;
    } else if (m < mask.size() && UpperAscii(mask[m]) == UpperAscii(name[n])) {
      ++n;
      ++m;
    } else if (star_mask != kNoStar) {
      // The last "*" takes one more character. Going back to an earlier "*" is never needed:
      // whatever an earlier one would take more, the last one can take instead.
      star_name = NextCharacter(name, star_name);
      n = star_name;
      m = star_mask;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

std::string_view LongestLiteral(std::string_view mask) {
  std::string_view longest;
  size_t start = 0;
  while (start <= mask.size()) {
    size_t end = mask.find_first_of("*?", start);
    if (end == std::string_view::npos) end = mask.size();
    if (end - start > longest.size()) longest = mask.substr(start, end - start);
    start = end + 1;
  }
  return longest;
}

}  // namespace quarnel
