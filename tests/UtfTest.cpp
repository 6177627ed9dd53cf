// UTF-8 decoding and encoding at the edges where conversions go wrong.
#include <gtest/gtest.h>

#include "text/Utf.h"

namespace quarnel {
namespace {

TEST(DecodeUtf8Strict, AcceptsWellFormedText) {
  std::u16string text;
  ASSERT_TRUE(DecodeUtf8Strict("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xEF\xBB\xBF", text));
  EXPECT_EQ(u"a\u00E9\u20AC\U0001F600\uFEFF", text);
}

TEST(DecodeUtf8Strict, RejectsIllFormedSequences) {
  const char* cases[] = {
      "\xE9",              // Latin-1 letter
      "\x80",              // stray continuation byte
      "\xC3",              // lead byte at the very end
      "\xE2\x82",          // missing last continuation byte
      "\xC0\xAF",          // overlong two-byte form
      "\xE0\x80\xAF",      // overlong three-byte form
      "\xF0\x80\x80\xAF",  // overlong four-byte form
      "\xED\xA0\x80",      // encoded surrogate
      "\xF4\x90\x80\x80",  // above U+10FFFF
      "\xF8\x88\x80\x80\x80",
  };
  for (const char* bytes : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::string(bytes)));
    std::u16string text;
    EXPECT_FALSE(DecodeUtf8Strict(std::string("ok ") + bytes + " ok", text));
  }
}

TEST(ToUtf8, EncodesPairsAndReplacesUnpairedSurrogates) {
  EXPECT_EQ("a\xC3\xA9\xF0\x9F\x98\x80", ToUtf8(u"a\u00E9\U0001F600"));
  EXPECT_EQ(
      "\xEF\xBF\xBD"
      "x\xEF\xBF\xBD",
      ToUtf8(std::u16string{0xD800, u'x', 0xDC00}));
}

TEST(FromUtf8Lenient, ReplacesEachBadByte) {
  EXPECT_EQ(u"a\uFFFDb\u00E9", FromUtf8Lenient("a\xFF"
                                               "b\xC3\xA9"));
}

}  // namespace
}  // namespace quarnel
