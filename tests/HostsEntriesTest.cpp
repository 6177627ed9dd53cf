// ForEachHostsEntry: the entry lines of a HOSTS text as the resolver reads them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/HostsEntries.h"

namespace quarnel {
namespace {

using Names = std::vector<std::string>;

struct Listed {
  size_t line_number;
  std::string address;
  Names names;
  bool operator==(const Listed&) const = default;
};

std::vector<Listed> EntriesOf(std::string bytes) {
  const TextBytes text = DecodeTextBytes(std::move(bytes));
  std::vector<Listed> entries;
  ForEachHostsEntry(
      text, [](std::string_view) { return true; },
      [&](const HostsEntry& entry) {
        const auto read = entry.ReadNames();
        entries.push_back(
            {entry.line_number, std::string(entry.address), Names(read.begin(), read.end())});
      });
  return entries;
}

TEST(ForEachHostsEntry, GivesTheLinesTheResolverReadsWithTheirFirstNineNames) {
  const std::vector<Listed> expected = {
      {2, "127.0.0.1", {"localhost", "loop"}},
      {5, "::1", {"a", "b", "c", "d", "e", "f", "g", "h", "i"}},
      {7, "10.0.0.1", {"last"}},
  };
  // A comment, an entry, a line with an address that the pattern passes and the resolver does
  // not, an address alone, ten names, a blank line, and a last line without a line break.
  EXPECT_EQ(expected, EntriesOf("# c\r\n127.0.0.1 localhost loop # x\r\n999.1.1.1 bad\n10.0.0.2\r"
                                "::1 a b c d e f g h i j\r\n \t\r\n10.0.0.1 last"));
  // The same text in UTF-16 with its mark: the lines and names are the same.
  std::string utf16 = "\xFF\xFE";
  for (char byte : std::string("# c\r\n127.0.0.1 localhost loop # x\r\n999.1.1.1 bad\n10.0.0.2\r"
                               "::1 a b c d e f g h i j\r\n \t\r\n10.0.0.1 last")) {
    utf16 += byte;
    utf16 += '\0';
  }
  EXPECT_EQ(expected, EntriesOf(utf16));
}

TEST(ForEachHostsEntry, PassesByTheLinesThatTheFilterRulesOut) {
  const TextBytes text = DecodeTextBytes("10.0.0.1 keep\r\n10.0.0.2 skip\r\n10.0.0.3 keep2\r\n");
  std::vector<size_t> lines;
  ForEachHostsEntry(
      text, [](std::string_view line) { return line.find("keep") != std::string_view::npos; },
      [&](const HostsEntry& entry) { lines.push_back(entry.line_number); });
  EXPECT_EQ((std::vector<size_t>{1, 3}), lines);
}

}  // namespace
}  // namespace quarnel
