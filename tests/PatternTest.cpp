// The pattern settings: ASCII classes, every Unicode line break, no empty match, split rules.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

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

// /check and the bulk edits look at a large file on two threads: each match of one pattern, at
// the same time as another thread's, gives its own subject's match (one match data shared by
// both fails this nearly every run).
TEST(Pattern, TwoThreadsMatchOnePatternAtOnce) {
  const Pattern& pattern = EntryPattern();
  const std::u16string subjects[] = {u"  1.1.1.1 a.example", u"::1\tlocalhost # x"};
  const auto expected = [&](size_t i) { return std::u16string(*pattern.Match(subjects[i])); };
  const std::u16string wanted[] = {expected(0), expected(1)};
  const auto match_often = [&](size_t i, bool& same) {
    for (int round = 0; round < 50000 && same; ++round) {
      const auto found = pattern.Match(subjects[i]);
      same = found && *found == wanted[i];
    }
  };
  bool same_first = true, same_second = true;
  {
    std::jthread other([&] { match_often(1, same_second); });
    match_often(0, same_first);
  }
  EXPECT_TRUE(same_first);
  EXPECT_TRUE(same_second);
}

// The address is spelled so that the engine never tries two splits of one string; held against
// its first spelling, "(\w{0,4}:\w{0,4})+", on runs of word characters of every length up to 9
// around up to three colons, other characters among them, as a whole address and in entry lines.
TEST(Pattern, TheAddressTakesWhatItsFirstSpellingTook) {
  const std::u16string colon = u"(\\w{0,4}:\\w{0,4})+";
  const std::u16string dotted = u"\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}";
  const std::u16string word = u"[^#\\s]+";
  const Pattern first_address(u"(^" + colon + u"$)|(^" + dotted + u"$)");
  const Pattern first_entry(u"(^\\s*" + colon + u"\\s+" + word + u")|(^\\s*" + dotted + u"\\s+" +
                            word + u")");
  std::vector<std::u16string> addresses = {u"", u"1", u"abcd", u"1.2.3.4", u"a:b.c", u"a-b:1"};
  std::vector<std::u16string> last = {u""};
  const std::u16string runs[] = {u"",      u"1",      u"_a",      u"1a2",      u"abcd",
                                 u"a1b2c", u"ab_cd1", u"1234567", u"abcd1234", u"x123456789"};
  for (int colons = 1; colons <= 3; ++colons) {
    std::vector<std::u16string> longer;
    for (const std::u16string& start : last) {
      for (const std::u16string& run : runs) longer.push_back(start + run + u":");
    }
    for (const std::u16string& start : longer) {
      for (const std::u16string& end : runs) addresses.push_back(start + end);
      addresses.push_back(start + u"\u00E9");
      addresses.push_back(start + u"-");
    }
    last = std::move(longer);
  }
  const auto match = [](const Pattern& pattern, const std::u16string& subject) {
    const auto found = pattern.Match(subject);
    return found ? std::optional<std::u16string>(*found) : std::nullopt;
  };
  for (const std::u16string& address : addresses) {
    SCOPED_TRACE(ToUtf8(address));
    EXPECT_EQ(match(first_address, address), match(AddressPattern(), address));
    for (const std::u16string& line :
         {address + u" host", u"\t" + address + u"\thost # c", address + u" #", address}) {
      EXPECT_EQ(match(first_entry, line), match(EntryPattern(), line));
    }
  }
}

}  // namespace
}  // namespace quarnel
