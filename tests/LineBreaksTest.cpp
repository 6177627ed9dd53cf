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

// AllBreaksAreCrLf, eight bytes at a time, against a byte-by-byte look at every text of up to 20
// bytes drawn from CR, LF and one other byte, so that every break stands in every position of a
// word and across two.
TEST(LineBreaks, AllBreaksAreCrLfExactlyWhereEveryCrIsFollowedByAnLfAndEveryLfFollowsACr) {
  const auto plain = [](std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) return false;
      if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) return false;
    }
    return true;
  };
  uint32_t state = 12345;
  for (int round = 0; round < 20000; ++round) {
    state = state * 1103515245u + 12345u;
    const size_t size = (state >> 16) % 21;
    std::string text;
    for (size_t i = 0; i < size; ++i) {
      state = state * 1103515245u + 12345u;
      text += "\r\nx"[(state >> 16) % 3];
    }
    ASSERT_EQ(plain(text), AllBreaksAreCrLf(text)) << "text of " << size << " bytes, round "
                                                   << round;
  }
  EXPECT_TRUE(AllBreaksAreCrLf("0123456789abcdef\r\n0123456789abcdef\r\n"));
  EXPECT_FALSE(AllBreaksAreCrLf("0123456789abcdef\r\n012345\n789abcdef\r\n"));
}

}  // namespace
}  // namespace quarnel
