// The pattern settings: ASCII classes, every Unicode line break, no empty match, split rules.
#include <gtest/gtest.h>

#include "cli/AddressCheck.h"
#include "hosts/EntryRecognition.h"
#include "hosts/HostsPatterns.h"
#include "hosts/Pattern.h"
#include "text/Utf.h"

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

// 1,000 groups and more outrun the JIT's own stack; the interpreter still matches them.
TEST(Pattern, LongLinesOfEveryPatternGiveTheInterpretersResult) {
  std::u16string groups;
  for (int group = 0; group < 5000; ++group) groups += u"1:";
  groups += u"1";
  using Match = std::optional<std::u16string>;
  struct Case {
    const char* why;
    const Pattern& pattern;
    std::u16string subject;
    Match match;
  };
  const Case cases[] = {
      {"entry", EntryPattern(), u" " + groups + u"\tvictim # note", u" " + groups + u"\tvictim"},
      {"entry without a host", EntryPattern(), groups + u" ", std::nullopt},
      {"host token", HostTokenPattern(), u"\t" + groups + u" #", u"\t" + groups},
      {"field split", FieldSplitPattern(), groups + u" victim", u" "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const auto found = c.pattern.Match(c.subject);
    // Compared as one truth value: the subjects are too long to print.
    EXPECT_TRUE(c.match == (found ? Match(std::u16string(*found)) : std::nullopt));
  }
  const std::string line = ToUtf8(groups + u" victim");
  const auto entry = EntryRecognizer().Recognize(line);
  ASSERT_TRUE(entry);
  EXPECT_EQ(ToUtf8(groups), entry->address);
  EXPECT_EQ("victim", entry->host);
  EXPECT_TRUE(IsAddress(groups));
  EXPECT_FALSE(IsAddress(groups + u"\n"));  // a line break never passes, however long
  EXPECT_FALSE(IsAddress(groups + u"%4"));
}

}  // namespace
}  // namespace quarnel
