// Line breaks: the lines found walking forwards are those found walking backwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "files/LineBreaks.h"

namespace quarnel {
namespace {

TEST(LineBreaks, WalkForwardsAndBackwardsOverTheSameLines) {
  struct Case {
    const char* why;
    std::string text;
    std::vector<std::string> lines;
  };
  // In "a\r\r\nb" the first CR is a break of its own and only the second pairs with the LF, which
  // gives an empty line between. LF CR is two breaks. The last case puts breaks 1 to 7 bytes after
  // their line's start.
  const Case cases[] = {
      {"CR LF", "a\r\nb\r\n", {"a", "b"}},
      {"no break at the end", "a\r\nb", {"a", "b"}},
      {"LF, lone CR and LF CR", "a\nb\rc\n\rd", {"a", "b", "c", "", "d"}},
      {"a CR before a CR LF", "a\r\r\nb", {"a", "", "b"}},
      {"empty lines", "\r\n\n\r", {"", "", ""}},
      {"breaks past the first eight bytes",
       "0123456789\rabcdefghijklmnop\n",
       {"0123456789", "abcdefghijklmnop"}},
      {"a break in every position of a word",
       "1\n12\n123\n1234\n12345\n123456\n1234567\n",
       {"1", "12", "123", "1234", "12345", "123456", "1234567"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const std::string_view text = c.text;
    std::vector<std::string> forwards;
    // The loop ends at the text's end, so a final break adds no empty line. A last line without a
    // break must also lead there, or the walk would not stop.
    for (size_t start = 0; start != text.size();) {
      const size_t end = LineEnd(text, start);
      forwards.emplace_back(text.substr(start, end - start));
      // Each line's start is found again from any of its bytes.
      for (size_t pos = start; pos <= end; ++pos) ASSERT_EQ(start, LineStart(text, pos));
      start = NextLineStart(text, end);
    }
    EXPECT_EQ(c.lines, forwards);
    std::vector<std::string> backwards;
    // `next` is where the following line starts: in "a\r\nb" it goes from 4 to 3, then the line
    // before ends at 1, ahead of the whole CR LF, and starts at 0.
    for (size_t next = text.size(); next != 0;) {
      const size_t end = LineEndBefore(text, next);
      next = LineStart(text, end);
      backwards.emplace_back(text.substr(next, end - next));
    }
    std::reverse(backwards.begin(), backwards.end());
    EXPECT_EQ(c.lines, backwards);
  }
}

}  // namespace
}  // namespace quarnel
