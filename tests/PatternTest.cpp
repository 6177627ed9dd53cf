// The pattern settings: ASCII classes, every Unicode line break, no empty match, split rules.
#include <gtest/gtest.h>

#include "hosts/Pattern.h"

namespace quarnel {
namespace {

TEST(Pattern, ClassesAreAsciiOnly) {
  const Pattern word(u"^\\w+$");
  EXPECT_TRUE(word.Match(u"abc_09Z"));
  EXPECT_FALSE(word.Match(u"\u00E9"));
  const Pattern space(u"^\\s+$");
  EXPECT_TRUE(space.Match(u"\t\n\v\f\r "));
  EXPECT_FALSE(space.Match(u"\u00A0"));
  const Pattern digit(u"^\\d$");
  EXPECT_FALSE(digit.Match(u"\u0663"));  // Arabic-Indic three
}

TEST(Pattern, DotStopsAtEveryUnicodeLineBreak) {
  const Pattern dot(u"^.$");
  for (char16_t unit : {u'\r', u'\n', u'\v', u'\f', u'\u0085', u'\u2028', u'\u2029'}) {
    EXPECT_FALSE(dot.Match(std::u16string(1, unit))) << int(unit);
  }
  EXPECT_TRUE(dot.Match(u"\U0001F600")) << "a character outside the BMP is one character";
}

TEST(Pattern, MatchIsTheWholeFirstMatchAndNeverEmpty) {
  const Pattern pattern(u"b*");
  EXPECT_EQ(u"bb", pattern.Match(u"abbc").value());
  EXPECT_FALSE(Pattern(u"x?").Match(u"abc"));
}

TEST(Pattern, SplitKeepsEmptyPiecesAndTheRest) {
  const Pattern comma(u",");
  using Pieces = std::vector<std::u16string_view>;
  EXPECT_EQ((Pieces{u"a", u"", u"b", u""}), comma.Split(u"a,,b,"));
  EXPECT_EQ((Pieces{u"abc"}), comma.Split(u"abc"));
  EXPECT_EQ(Pieces{}, comma.Split(u""));
}

TEST(Pattern, InvalidUtf16CountsAsNoMatch) {
  EXPECT_FALSE(Pattern(u"a").Match(std::u16string{u'a', char16_t{0xD800}}));
}

}  // namespace
}  // namespace quarnel
