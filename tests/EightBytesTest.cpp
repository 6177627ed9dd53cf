// Eight bytes tested at once: each byte's answer is its own, whatever its neighbours hold.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "text/EightBytes.h"

namespace quarnel {
namespace {

TEST(ZeroBytes, MarksExactlyTheZeroBytes) {
  // A test that borrows across bytes marks a 0x01 beside a zero byte too; this one may not.
  for (const char neighbour : {'\0', '\x01', '\x7F', '\x80', '\x81', '\xFF'}) {
    for (size_t position = 0; position < 8; ++position) {
      for (int value = 0; value < 256; ++value) {
        char bytes[8];
        std::memset(bytes, neighbour, sizeof bytes);
        bytes[position] = static_cast<char>(value);
        const uint64_t marks = ZeroBytes(LoadEightBytes(bytes));
        for (size_t i = 0; i < 8; ++i) {
          const uint64_t mark = (marks >> (8 * i)) & 0xFF;
          ASSERT_EQ(bytes[i] == 0 ? 0x80u : 0u, mark) << value << " at " << position;
        }
      }
    }
  }
}

TEST(EightBytes, FindsAByteAndNonAsciiAnywhere) {
  const char text[] = "abcdefgh";
  EXPECT_FALSE(HoldsByte(LoadEightBytes(text), 'x'));
  EXPECT_TRUE(IsAllAscii(LoadEightBytes(text)));
  for (size_t position = 0; position < 8; ++position) {
    char bytes[8];
    std::memcpy(bytes, text, sizeof bytes);
    bytes[position] = 'x';
    EXPECT_TRUE(HoldsByte(LoadEightBytes(bytes), 'x')) << position;
    bytes[position] = '\x80';
    EXPECT_FALSE(IsAllAscii(LoadEightBytes(bytes))) << position;
  }
  // The bytes past those loaded are zero.
  EXPECT_EQ(LoadEightBytes("ab\0\0\0\0\0\0"), LoadBytes("abcdefgh", 2));
}

}  // namespace
}  // namespace quarnel
