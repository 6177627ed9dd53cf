// Every host name and the comment of an entry line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/EntryNames.h"
#include "hosts/HostsEntries.h"

namespace quarnel {
namespace {

using Names = std::vector<std::string>;

// The names of `line` from the first host name that RecognizeEntry finds; none when it is no
// entry.
Names NamesOf(std::string_view line) {
  std::u16string scratch;
  const auto entry = RecognizeEntry(line, false, scratch);
  if (!entry) return {};
  std::vector<std::string_view> views;
  // Starts from the host that RecognizeEntry found, so the address is never listed as a name.
  EntryNames(line, entry->host, views);
  // Copies the text, because string views own none and the result must not depend on the caller's
  // line.
  return Names(views.begin(), views.end());
}

TEST(EntryNames, TakesEveryWordAfterTheAddressUpToTheComment) {
  struct Case {
    const char* why;
    std::string line;
    Names names;
  };
  // A hash ends the names even without a blank before it: "a b#c d" gives a and b. Control
  // characters trimmed off the first name, as in "a\x01\x02 b", must not come back as a name of
  // their own. Some literals are split because a following letter such as c would extend the hex
  // escape.
  const Case cases[] = {
      {"one name", "127.0.0.1 localhost", {"localhost"}},
      {"aliases", "10.0.0.1 a b  c", {"a", "b", "c"}},
      {"tabs and indent", "\t 10.0.0.1\ta\t\tb\t", {"a", "b"}},
      {"trailing blanks", "10.0.0.1 a b   ", {"a", "b"}},
      {"comment glued to the first name", "10.0.0.1 a#c d", {"a"}},
      {"comment glued to an alias", "10.0.0.1 a b#c d", {"a", "b"}},
      {"comment after blanks", "10.0.0.1 a b # c d", {"a", "b"}},
      {"VT and FF separate names", "10.0.0.1 a\vb\fc", {"a", "b", "c"}},
      {"control characters trimmed off the first word start no name",
       "10.0.0.1 a\x01\x02 b",
       {"a", "b"}},
      {"control character inside an alias stays",
       "10.0.0.1 a b\x01"
       "c",
       {"a",
        "b\x01"
        "c"}},
      {"non-ASCII names",
       "10.0.0.1 b\xC3\xBC"
       "cher \xE4\xB8\xAD",
       {"b\xC3\xBC"
        "cher",
        "\xE4\xB8\xAD"}},
      {"ten names",
       "::1 1 2 3 4 5 6 7 8 9 10",
       {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(c.names, NamesOf(c.line));
  }
}

// No hash gives nullopt, while a hash with nothing after it gives an empty comment, so callers can
// tell the two apart. Later hashes belong to the text.
TEST(EntryComment, IsTheTextAfterTheFirstHashWithoutBlanksAround) {
  EXPECT_EQ(std::nullopt, EntryComment("10.0.0.1 a b"));
  EXPECT_EQ("c d", EntryComment("10.0.0.1 a # c d \t"));
  EXPECT_EQ("c # d", EntryComment("10.0.0.1 a#c # d"));
  EXPECT_EQ("", EntryComment("10.0.0.1 a #"));
}

}  // namespace
}  // namespace quarnel
