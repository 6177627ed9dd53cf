// The lines of one text put in the place of another's: the new lines come out, and the shared
// first and last lines are kept, whatever line breaks either text uses.
#include <gtest/gtest.h>

#include <random>

#include "files/LineReplacement.h"

namespace quarnel {
namespace {

// The lines that a walk makes, and how many of them it kept.
class RecordedEdits final : public LineEdits {
 public:
  void Keep(std::string_view line) override {
    lines.emplace_back(line);
    ++kept;
  }
  void Replace(std::string_view, std::initializer_list<std::string_view>) override {
    ADD_FAILURE() << "no line is replaced";
  }
  void Drop(std::string_view) override { ++dropped; }
  void Add(std::initializer_list<std::string_view> pieces) override {
    lines.emplace_back();
    for (const std::string_view piece : pieces) lines.back().append(piece);
  }
  std::vector<std::string> lines;
  size_t kept = 0, dropped = 0;
};

std::vector<std::string> LinesOf(const TextBytes& text) {
  std::vector<std::string> lines;
  ForEachTextLine(text, [&lines](std::string_view line, bool) { lines.emplace_back(line); });
  return lines;
}

TEST(ReplaceLines, KeepsTheSharedFirstAndLastLinesWhateverTheBreaks) {
  struct Case {
    const char* why;
    std::string_view before, after;
    size_t kept, dropped;
  };
  const Case cases[] = {
      {"the same lines", "a\r\nb\r\n", "a\r\nb\r\n", 2, 0},
      {"the same lines, other breaks", "a\nb\rc", "a\r\nb\r\nc\r\n", 3, 0},
      {"one line in the middle", "a\nb\nc\nd\n", "a\r\nB\r\nc\r\nd\r\n", 3, 1},
      {"a line more in the middle", "a\nc\n", "a\nb\nc\n", 2, 0},
      {"a repeated line shared once", "a\n", "a\na\n", 1, 0},
      {"nothing shared", "a\nb\n", "c\n", 0, 2},
      {"an empty text before", "", "a\r\n", 0, 0},
      {"an empty text after", "a\r\n", "", 0, 1},
      {"empty lines at the ends", "\r\n\r\nx\r\n\r\n", "\n\ny\n\n", 3, 1},
      {"a CR before a CR LF", "a\r\r\nb", "a\r\n\r\nc", 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const TextBytes before = DecodeTextBytes(c.before), after = DecodeTextBytes(c.after);
    RecordedEdits edits;
    ReplaceLines(before, after, edits);
    EXPECT_EQ(LinesOf(after), edits.lines);
    EXPECT_EQ(c.kept, edits.kept);
    EXPECT_EQ(c.dropped, edits.dropped);
  }
}

// Texts of few distinct lines and every kind of break, against lines split one by one: the new
// lines come out, every line of the text before is kept or dropped once, and what is kept is the
// longest shared start and the longest shared end beyond it.
TEST(ReplaceLines, GivesTheNewLinesAndKeepsTheLongestSharedEnds) {
  std::mt19937 random(7);
  const auto text_of = [&random] {
    std::string text;
    const int lines = std::uniform_int_distribution<int>(0, 8)(random);
    for (int i = 0; i < lines; ++i) {
      text += "ab"[std::uniform_int_distribution<int>(0, 1)(random)];
      // Now and then a longer line, of tabs and characters beyond ASCII too.
      if (std::uniform_int_distribution<int>(0, 3)(random) == 0) {
        const char* pieces[] = {"c", "0.0.0.0 ", "\t", "\xC3\xA9", "\x0B"};
        for (int n = std::uniform_int_distribution<int>(1, 12)(random); n > 0; --n) {
          text += pieces[std::uniform_int_distribution<int>(0, 4)(random)];
        }
      }
      const char* breaks[] = {"\r\n", "\n", "\r", ""};
      // Only the last line may go without a break.
      text += breaks[std::uniform_int_distribution<int>(0, i + 1 == lines ? 3 : 2)(random)];
    }
    return text;
  };
  for (int round = 0; round < 5000; ++round) {
    const std::string before_bytes = text_of(), after_bytes = text_of();
    SCOPED_TRACE(testing::PrintToString(before_bytes) + " to " +
                 testing::PrintToString(after_bytes));
    const TextBytes before = DecodeTextBytes(before_bytes), after = DecodeTextBytes(after_bytes);
    const std::vector<std::string> old_lines = LinesOf(before), new_lines = LinesOf(after);
    size_t start = 0;
    while (start < old_lines.size() && start < new_lines.size() &&
           old_lines[start] == new_lines[start]) {
      ++start;
    }
    size_t end = 0;
    while (start + end < old_lines.size() && start + end < new_lines.size() &&
           old_lines[old_lines.size() - 1 - end] == new_lines[new_lines.size() - 1 - end]) {
      ++end;
    }
    RecordedEdits edits;
    ReplaceLines(before, after, edits);
    ASSERT_EQ(new_lines, edits.lines);
    ASSERT_EQ(start + end, edits.kept);
    ASSERT_EQ(old_lines.size(), edits.kept + edits.dropped);
  }
}

}  // namespace
}  // namespace quarnel
