// HostNameIndex: one number per name under SameHostName, through growth.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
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

// Both forms: names kept as views, and as spans of the one text that holds them all.
TEST(HostNameIndex, KeepsNumbersInInsertionOrderThroughGrowth) {
  std::string text;
  std::vector<std::pair<size_t, size_t>> spans;
  for (int i = 0; i < 5000; ++i) {
    const std::string name = "host" + std::to_string(i) + ".example";
    spans.emplace_back(text.size(), name.size());
    text += name + " ";
  }
  for (const bool in_text : {false, true}) {
    SCOPED_TRACE(in_text ? "spans of the text" : "views");
    HostNameIndex index = in_text ? HostNameIndex(text) : HostNameIndex();
    const std::string_view whole(text);
    for (uint32_t i = 0; i < spans.size(); ++i) {
      ASSERT_EQ(i, index.Insert(whole.substr(spans[i].first, spans[i].second)));
    }
    EXPECT_EQ(spans.size(), index.size());
    for (uint32_t i = 0; i < spans.size(); ++i) {
      const std::string_view name = whole.substr(spans[i].first, spans[i].second);
      ASSERT_EQ(name.data(), index.Name(i).data());
      ASSERT_EQ(name.size(), index.Name(i).size());
      std::string upper(name);
      for (char& byte : upper) byte = byte >= 'a' && byte <= 'z' ? byte - 0x20 : byte;
      ASSERT_EQ(i, index.Find(upper));
    }
    EXPECT_EQ(HostNameIndex::kNone, index.Find("host5000.example"));
  }
}

// A look in steps finds what Find finds, with or without the steps for the name's bytes, for names
// in the index in another letter case and for names close to them that are not.
TEST(HostNameIndex, LookInStepsFindsWhatFindFinds) {
  std::string text;
  for (int i = 0; i < 3000; ++i) text += "Host" + std::to_string(i) + ".example ";
  HostNameIndex index(text);
  for (size_t start = 0; start < text.size();) {
    const size_t end = text.find(' ', start);
    index.Insert(std::string_view(text).substr(start, end - start));
    start = end + 1;
  }
  for (int i = 0; i < 6000; ++i) {
    const std::string name = "HOST" + std::to_string(i) + ".EXAMPLE";
    SCOPED_TRACE(name);
    for (const bool probed : {false, true}) {
      HostNameIndex::Lookup lookup = index.Look(name);
      index.Sift(lookup);
      if (probed) {
        index.Probe(lookup);
        index.Fetch(lookup);
      }
      ASSERT_EQ(index.Find(name), index.Find(name, lookup));
    }
  }
}

}  // namespace
}  // namespace quarnel
