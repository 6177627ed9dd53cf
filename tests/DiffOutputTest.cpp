// The unified diff made while a walk goes: hunks, their context and numbers, against the rules of
// the format and against the lines that the walk makes.
#include <gtest/gtest.h>

#include <random>

#include "files/DiffOutput.h"
#include "model/UnifiedDiff.h"

namespace quarnel {
namespace {

// A walk written as one letter per step: k keeps the next old line, s replaces it by the very
// same text, r replaces it by itself with a ' after it, d drops it, a adds "new<n>". The old
// lines are l1, l2, ... as many as the steps that take one.
struct Walk {
  std::vector<std::string> old_lines, new_lines;
  std::string diff;
  bool changed = false;
};

Walk RunWalk(std::string_view script, OldSide old_side) {
  Walk walk;
  size_t count = 0;
  for (const char step : script) {
    if (step != 'a') walk.old_lines.push_back(std::string("l") += std::to_string(++count));
  }
  DiffOutput diff("C:\\hosts", old_side,
                  [&walk](std::string_view line) { walk.diff.append(line).append("\n"); });
  size_t at = 0, added = 0;
  for (const char step : script) {
    // A view into the old lines, as the walk's lines are views into its text.
    static const std::string kNone;
    const std::string& line = step == 'a' ? kNone : walk.old_lines[at];
    if (step == 'a') ++added;
    const std::string changed = line + "'", fresh = std::string("new") += std::to_string(added);
    switch (step) {
      case 'k':
        diff.Keep(line);
        walk.new_lines.push_back(line);
        break;
      case 's':
        diff.Replace(line, {line.substr(0, 1), line.substr(1)});
        walk.new_lines.push_back(line);
        break;
      case 'r':
        diff.Replace(line, {line, "'"});
        walk.new_lines.push_back(changed);
        break;
      case 'd':
        diff.Drop(line);
        break;
      case 'a':
        diff.Add({"new", std::to_string(added)});
        walk.new_lines.push_back(fresh);
        break;
    }
    if (step != 'a') ++at;
  }
  walk.changed = diff.Finish();
  return walk;
}

TEST(DiffOutput, ShowsEachChangeWithThreeLinesOfContext) {
  struct Case {
    const char* why;
    std::string_view script;
    OldSide old_side;
    const char* hunks;  // the diff after its headers
  };
  const Case cases[] = {
      {"nothing changes", "kkkkk", OldSide::kWalkedText, ""},
      {"a line replaced by its very text", "kkskk", OldSide::kWalkedText, ""},
      {"the first line", "rkkkkkk", OldSide::kWalkedText,
       "@@ -1,4 +1,4 @@\n-l1\n+l1'\n l2\n l3\n l4\n"},
      {"the last line", "kkkkkkd", OldSide::kWalkedText, "@@ -4,4 +4,3 @@\n l4\n l5\n l6\n-l7\n"},
      {"changes six lines apart share a hunk", "kkkkrkkkkkkrkkkkkkkk", OldSide::kWalkedText,
       "@@ -2,14 +2,14 @@\n l2\n l3\n l4\n-l5\n+l5'\n l6\n l7\n l8\n l9\n l10\n l11\n-l12\n"
       "+l12'\n l13\n l14\n l15\n"},
      {"changes seven lines apart have one each", "kkkkrkkkkkkkrkkkkkkk", OldSide::kWalkedText,
       "@@ -2,7 +2,7 @@\n l2\n l3\n l4\n-l5\n+l5'\n l6\n l7\n l8\n"
       "@@ -10,7 +10,7 @@\n l10\n l11\n l12\n-l13\n+l13'\n l14\n l15\n l16\n"},
      {"everything changes: the old lines first", "rrr", OldSide::kWalkedText,
       "@@ -1,3 +1,3 @@\n-l1\n-l2\n-l3\n+l1'\n+l2'\n+l3'\n"},
      {"drops and a change in one run", "kkdrdkk", OldSide::kWalkedText,
       "@@ -1,7 +1,5 @@\n l1\n l2\n-l3\n-l4\n-l5\n+l4'\n l6\n l7\n"},
      {"an unchanged replacement between changes", "kkrsrkk", OldSide::kWalkedText,
       "@@ -1,7 +1,7 @@\n l1\n l2\n-l3\n+l3'\n l4\n-l5\n+l5'\n l6\n l7\n"},
      {"additions at the end", "kkkkkaa", OldSide::kWalkedText,
       "@@ -3,3 +3,5 @@\n l3\n l4\n l5\n+new1\n+new2\n"},
      {"drops at the end", "kkkdd", OldSide::kWalkedText,
       "@@ -1,5 +1,3 @@\n l1\n l2\n l3\n-l4\n-l5\n"},
      {"every line dropped", "dd", OldSide::kWalkedText, "@@ -1,2 +0,0 @@\n-l1\n-l2\n"},
      {"an empty text, a line added", "a", OldSide::kWalkedText, "@@ -0,0 +1,1 @@\n+new1\n"},
      {"no old file: every line new", "kkrda", OldSide::kEmpty,
       "@@ -0,0 +1,4 @@\n+l1\n+l2\n+l3'\n+new1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const Walk walk = RunWalk(c.script, c.old_side);
    const std::string hunks = c.hunks;
    EXPECT_EQ(hunks.empty() ? "" : "--- C:\\hosts\n+++ C:\\hosts\n" + hunks, walk.diff);
    EXPECT_EQ(!hunks.empty(), walk.changed);
    const std::vector<std::string> old_side =
        c.old_side == OldSide::kEmpty ? std::vector<std::string>() : walk.old_lines;
    const test::AppliedDiff applied = test::ApplyUnifiedDiff(old_side, walk.diff);
    EXPECT_EQ("", applied.error);
    EXPECT_EQ(walk.new_lines, applied.lines);
  }
}

// Walks of every shape, held against the model: the diff keeps the format's rules and makes the
// walk's new lines of its old ones.
TEST(DiffOutput, AppliedToTheOldLinesGivesTheNewOnes) {
  std::mt19937 random(20240611);
  for (int round = 0; round < 3000; ++round) {
    std::string script;
    const int length = std::uniform_int_distribution<int>(0, 40)(random);
    // Changes that come rarely, often or in runs, so that hunks join, part and touch the ends.
    const int change_odds = std::uniform_int_distribution<int>(1, 12)(random);
    for (int i = 0; i < length; ++i) {
      const bool change = std::uniform_int_distribution<int>(0, change_odds)(random) == 0;
      script += change ? "rdas"[std::uniform_int_distribution<int>(0, 3)(random)] : 'k';
    }
    const OldSide side = round % 5 == 0 ? OldSide::kEmpty : OldSide::kWalkedText;
    SCOPED_TRACE(script + (side == OldSide::kEmpty ? " (no old file)" : ""));
    const Walk walk = RunWalk(script, side);
    const std::vector<std::string> old_side =
        side == OldSide::kEmpty ? std::vector<std::string>() : walk.old_lines;
    const test::AppliedDiff applied = test::ApplyUnifiedDiff(old_side, walk.diff);
    ASSERT_EQ("", applied.error) << walk.diff;
    ASSERT_EQ(walk.new_lines, applied.lines) << walk.diff;
    ASSERT_EQ(old_side != walk.new_lines, walk.changed);
  }
}

// A hunk whose new lines fill many of the blocks they are copied into, and a line longer than
// one: every line comes out as it went in.
TEST(DiffOutput, KeepsEveryNewLineOfALargeHunk) {
  std::vector<std::string> old_lines, new_lines;
  std::string diff;
  DiffOutput output("hosts", OldSide::kWalkedText,
                    [&diff](std::string_view line) { diff.append(line).append("\n"); });
  for (int i = 0; i < 20000; ++i) {
    old_lines.push_back(std::string("0.0.0.0 name") += std::to_string(i));
  }
  for (int i = 0; i < 20000; ++i) {
    const std::string address = i == 7000 ? std::string(100000, '1') : "127.0.0.1";
    output.Replace(old_lines[static_cast<size_t>(i)], {address, " name", std::to_string(i)});
    new_lines.push_back(address + " name" + std::to_string(i));
  }
  output.Add({std::string(70000, 'x')});
  new_lines.push_back(std::string(70000, 'x'));
  EXPECT_TRUE(output.Finish());
  const test::AppliedDiff applied = test::ApplyUnifiedDiff(old_lines, diff);
  EXPECT_EQ("", applied.error);
  EXPECT_TRUE(new_lines == applied.lines);
}

}  // namespace
}  // namespace quarnel
