// UnifiedDiff.h: a unified diff checked against the rules of its format and applied to lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quarnel::test {

// What applying a diff gave: the new lines, or what broke a rule.
struct AppliedDiff {
  std::vector<std::string> lines;
  std::string error;  // empty when the diff held to every rule
};

// The lines that `diff` makes of `old_lines`. The diff's lines end in LF or CR LF; an empty diff
// changes nothing. Otherwise it holds "--- P" and "+++ P" with one path P, then hunks
// "@@ -a,b +c,d @@" (an empty range starts at the line before it) whose context and removed lines
// are those of `old_lines` at that place, as GNU diff -u makes them: every hunk changes a line,
// has three lines of context before its first change and after its last one (fewer only at an
// end of the file), at most six between two changes, and at least one hidden line between it
// and the hunk before.
AppliedDiff ApplyUnifiedDiff(const std::vector<std::string>& old_lines, std::string_view diff);

}  // namespace quarnel::test
