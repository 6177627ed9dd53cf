// HostNameSearch: the bytes of a host name found in a whole text, a to z and A to Z alike, and
// the lines that hold them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "text/HostNameSearch.h"

namespace quarnel {
namespace {

TEST(HostNameSearch, FindsTheNeedleInAnyLetterCaseOfAToZ) {
  struct Case {
    const char* needle;
    const char* text;
    bool found;
  };
  const Case cases[] = {
      {"ads.example", "0.0.0.0 ADS.Example # x", true},
      {"ads.example", "0.0.0.0 ads.exampl", false},
      {"ads", "ads", true},
      {"ads", "ad", false},
      {"aab", "aaab", true},
      {"", "", true},
      {"b\xC3\xBC", "x B\xC3\xBC y", true},
      {"b\xC3\xBC", "x b\xC3\x9C y", false},
      {"[", "{", false},  // "[" and "{" are no letters: 0x20 apart, but not folded
      {"@", "`", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.needle) + " in " + c.text);
    const std::string_view text = c.text;
    EXPECT_EQ(c.found, HostNameSearch(c.needle, text).FoundIn(text));
  }
}

// One search serves the lines of a text in order: a match belongs to the line that holds all of
// it, never to one that it spans or that comes before or after it.
TEST(HostNameSearch, TellsTheLinesOfOneTextThatHoldTheNeedle) {
  const std::string_view text = "xxab\r\nABx\nnone\nmore ab\r\n\r\nab";
  const std::string_view lines[] = {text.substr(0, 4),  text.substr(6, 3),  text.substr(10, 4),
                                    text.substr(15, 7), text.substr(24, 0), text.substr(26, 2)};
  std::vector<bool> found;
  HostNameSearch search("aB", text);
  for (std::string_view line : lines) found.push_back(search.FoundIn(line));
  EXPECT_EQ((std::vector<bool>{true, true, false, true, false, true}), found);
  // A needle that a line break splits belongs to no line.
  HostNameSearch split("b\r\nA", text);
  for (std::string_view line : lines) EXPECT_FALSE(split.FoundIn(line)) << line;
}

// The search tests eight positions at a time: held against a plain search on texts of every
// length around the needle, with matches at every offset, in other letter case, and near misses.
TEST(HostNameSearch, FindsWhatAPlainSearchFinds) {
  const auto plain_found = [](std::string_view needle, std::string_view text) {
    const auto fold = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    return std::search(text.begin(), text.end(), needle.begin(), needle.end(),
                       [&](char a, char b) { return fold(a) == fold(b); }) != text.end();
  };
  uint32_t state = 12345;
  const auto next = [&] { return state = state * 1103515245u + 12345u, (state >> 16) & 0x7FFF; };
  const std::string alphabet = "aAbB.-\xC3\xA9[{";
  for (const std::string needle : {"a", "ab", "a.B", "b{a", "ab.ba-aB", "bbbbbbbbbb",
                                   "\xC3\xA9"
                                   "a"}) {
    for (size_t size = 0; size < 40; ++size) {
      for (int round = 0; round < 20; ++round) {
        std::string text;
        for (size_t i = 0; i < size; ++i) text += alphabet[next() % alphabet.size()];
        if (round % 2 == 0 && size >= needle.size()) {
          std::string placed = needle;
          for (char& c : placed) {
            if (next() % 2 && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
          }
          text.replace(next() % (size - needle.size() + 1), needle.size(), placed);
        }
        SCOPED_TRACE(needle + " in " + text);
        EXPECT_EQ(plain_found(needle, text), HostNameSearch(needle, text).FoundIn(text));
      }
    }
  }
}

}  // namespace
}  // namespace quarnel
