// Windows wildcards over host names, and the literal that every match holds.
#include <gtest/gtest.h>

#include <string>

#include "resolver/HostMask.h"

namespace quarnel {
namespace {

TEST(MatchesHostMask, StarForAnyRunQuestionMarkForOneCharacterAnyLetterCase) {
  struct Case {
    const char* name;
    const char* mask;
    bool matches;
  };
  const Case cases[] = {
      {"ads.example.com", "*.example.com", true},
      {"ADS.Example.COM", "*.example.com", true},
      {"example.com", "*.example.com", false},
      {"ads.example.com", "*", true},
      {"", "*", true},
      {"", "", true},
      {"a", "", false},
      {"ads1.example", "ads?.example", true},
      {"ads12.example", "ads?.example", false},
      {"ads.example", "ads?.example", false},
      {"ads1.example", "ads*example", true},
      {"abc", "a*b*c", true},
      {"abbbc", "a*b*c", true},
      {"abcb", "a*b*c", false},
      {"aaa", "a*a*a*a", false},
      {"mississippi", "*sip*", true},
      {"mississippi", "m*iss*ppi", true},
      {"mississippi", "m*iss*ppx", false},
      {"ab", "a**b", true},
      {"ab", "a*?b", false},
      {"axb", "a*?b", true},
      {"a.b", "a?b", true},
      {"b\xC3\xBC"
       "cher",
       "b?cher", true},  // "?" takes one character, not one byte
      {"b\xC3\xBC"
       "cher",
       "b??cher", false},
      {"b\xC3\xBC"
       "cher",
       "B\xC3\xBC*", true},
      {"b\xC3\x9C"
       "cher",
       "b\xC3\xBC"
       "cher",
       false},  // only A to Z fold
      {"x\xC3\xBC", "*?", true},
      {"ads", "ads.", false},
      {"ads.", "ads", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " / " + c.mask);
    EXPECT_EQ(c.matches, MatchesHostMask(c.name, c.mask));
  }
}

// A greedy match goes back only to the last star: a mask that would make a backtracking matcher
// try every split of a long name finishes in one pass.
TEST(MatchesHostMask, ManyStarsOnALongNameFailWithoutTryingEverySplit) {
  const std::string name(100000, 'a');
  EXPECT_FALSE(MatchesHostMask(name, "*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*b"));
  EXPECT_TRUE(MatchesHostMask(name + "b", "*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*b"));
}

TEST(LongestLiteral, IsTheLongestRunBetweenWildcards) {
  EXPECT_EQ("", LongestLiteral(""));
  EXPECT_EQ("", LongestLiteral("*?*"));
  EXPECT_EQ(".example.com", LongestLiteral("ads*.example.com"));
  EXPECT_EQ("ads12", LongestLiteral("ads12?x*y"));
  EXPECT_EQ("ab", LongestLiteral("ab*cd"));
  EXPECT_EQ("plain", LongestLiteral("plain"));
}

}  // namespace
}  // namespace quarnel
