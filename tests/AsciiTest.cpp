// ASCII case: a to z against A to Z, and no other character, one unit or eight bytes at a time.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "text/Ascii.h"

namespace quarnel {
namespace {

TEST(LowerAscii, LowersOnlyAsciiCapitals) {
  EXPECT_EQ(u"/attr ra", LowerAscii(u"/ATTR rA"));
  EXPECT_EQ(u"@[`{\u00C4\u0130", LowerAscii(u"@[`{\u00C4\u0130"));
}

TEST(UpperAscii, RaisesOnlyAsciiSmallLetters) {
  for (int value = 0; value < 256; ++value) {
    const auto byte = static_cast<char>(value);
    const bool small = value >= 'a' && value <= 'z';
    EXPECT_EQ(small ? static_cast<char>(value - 32) : byte, UpperAscii(byte)) << value;
  }
  // A UTF-16 unit whose low byte is a letter is no letter.
  EXPECT_EQ(u'\u0161', UpperAscii(u'\u0161'));
  EXPECT_EQ(u'\u0141', LowerAscii(u'\u0141'));
}

TEST(EqualAsciiCaseless, FoldsAsciiLettersOnly) {
  struct Case {
    std::string first, second;
    bool equal;
  };
  const Case cases[] = {
      {"ALPHA.example", "alpha.EXAMPLE", true},
      {"", "", true},
      {"\xC3\x84rger", "\xC3\xA4rger", false},  // the bytes of non-ASCII letters stay apart
      {"alpha", "alpha.", false},
      {"@", "`", false},  // neighbours of the letters stay apart
      {"[", "{", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first + " | " + c.second);
    EXPECT_EQ(c.equal, EqualAsciiCaseless(c.first, c.second));
  }
}

TEST(UpperAsciiWord, RaisesEachByteAsUpperAsciiDoes) {
  // Every byte value in every position, beside neighbours that carry into it if anything does.
  for (const char neighbour : {'\0', 'a', 'z', '\x7F', '\x80', '\xFF'}) {
    for (size_t position = 0; position < 8; ++position) {
      for (int value = 0; value < 256; ++value) {
        char bytes[8];
        std::memset(bytes, neighbour, sizeof bytes);
        bytes[position] = static_cast<char>(value);
        uint64_t word = 0;
        std::memcpy(&word, bytes, sizeof word);
        const uint64_t upper = UpperAsciiWord(word);
        char raised[8];
        std::memcpy(raised, &upper, sizeof raised);
        for (size_t i = 0; i < 8; ++i) {
          ASSERT_EQ(UpperAscii(bytes[i]), raised[i]) << value << " at " << position;
        }
      }
    }
  }
}

}  // namespace
}  // namespace quarnel
