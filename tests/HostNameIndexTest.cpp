// HostNameIndex: one number per name under SameHostName, through growth.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/HostNameIndex.h"

namespace quarnel {
namespace {

TEST(HostNameIndex, NamesEqualBesideTheCaseOfAToZShareANumber) {
  struct Case {
    std::string first, second;
    bool same;
  };
  // "@" and "`", like "[" and "{", are 0x20 apart just as "A" and "a" are, but lie right outside
  // the letters. Folding that bit without a range check would merge them, and the last bytes of
  // the two UTF-8 names as well.
  const Case cases[] = {
      {"ads.example.com", "ADS.Example.COM", true},
      {"a-long-name-with-a-tail.example.z", "A-LONG-NAME-WITH-A-TAIL.EXAMPLE.Z", true},
      {"\xC3\xA4rger", "\xC3\x84rger", false},  // a to z only
      {"@", "`", false},
      {"[", "{", false},
      {"ab", "ab.", false},
      {"", " ", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first + " | " + c.second);
    HostNameIndex index;
    const uint32_t first = index.Insert(c.first);
    // Find runs while only the first name is stored, so a match here cannot come from inserting
    // the second.
    EXPECT_EQ(c.same, index.Find(c.second) == first);
    EXPECT_EQ(c.same, index.Insert(c.second) == first);
  }
}

TEST(HostNameIndex, KeepsNumbersInInsertionOrderThroughGrowth) {
  std::vector<std::string> names;
  for (int i = 0; i < 5000; ++i) names.push_back("host" + std::to_string(i) + ".example");
  HostNameIndex index;
  // Numbers start at 0 and rise by one, so "host4999.example" gets 4999.
  for (uint32_t i = 0; i < names.size(); ++i) ASSERT_EQ(i, index.Insert(names[i]));
  EXPECT_EQ(names.size(), index.size());
  // Looking names up only after all inserts shows that growth kept the early numbers.
  for (uint32_t i = 0; i < names.size(); ++i) {
    std::string upper = names[i];
    for (char& byte : upper) byte = byte >= 'a' && byte <= 'z' ? byte - 0x20 : byte;
    ASSERT_EQ(i, index.Find(upper));
  }
  EXPECT_EQ(HostNameIndex::kNone, index.Find("host5000.example"));
}

}  // namespace
}  // namespace quarnel
