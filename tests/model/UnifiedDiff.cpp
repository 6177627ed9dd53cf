// UnifiedDiff.cpp: the diff read row by row, each rule checked where it applies.
#include "model/UnifiedDiff.h"

#include <cstddef>
#include <cstdio>

namespace quarnel::test {
namespace {

constexpr size_t kContext = 3;

// The rows are views into `diff`, which must outlive them. A line feed at the very end adds no
// empty row: "a\n" gives one row, "a\n\n" gives two.
std::vector<std::string_view> RowsOf(std::string_view diff) {
  std::vector<std::string_view> rows;
  while (!diff.empty()) {
    const size_t end = diff.find('\n');
    std::string_view row = diff.substr(0, end);
    if (row.ends_with('\r')) row.remove_suffix(1);
    rows.push_back(row);
    // Without this stop the loop would not end: npos + 1 wraps to 0, and nothing would be removed.
    if (end == std::string_view::npos) break;
    diff.remove_prefix(end + 1);
  }
  return rows;
}

std::string Range(size_t start, size_t count) {
  return std::to_string(start) + "," + std::to_string(count);
}

}  // namespace

// Walks both sides together: `old_at` is the position in the old lines, and the size of `out` is
// the position in the new ones. Each hunk first copies the hidden lines before it, then its own
// rows.
AppliedDiff ApplyUnifiedDiff(const std::vector<std::string>& old_lines, std::string_view diff) {
  const std::vector<std::string_view> rows = RowsOf(diff);
  AppliedDiff result;
  if (rows.empty()) {
    result.lines = old_lines;
    return result;
  }
  // Drops the lines built so far, so a failed result holds an error and no half-applied text.
  const auto fail = [&result](std::string why) {
    result.lines.clear();
    result.error = std::move(why);
    return result;
  };
  if (rows.size() < 3 || !rows[0].starts_with("--- ") || !rows[1].starts_with("+++ ") ||
      rows[0].substr(4) != rows[1].substr(4)) {
    return fail("no headers naming one path");
  }
  std::vector<std::string>& out = result.lines;
  size_t old_at = 0;  // the next old line not yet copied or matched
  size_t row = 2;
  while (row < rows.size()) {
    const std::string header(rows[row++]);
    size_t old_start = 0, old_count = 0, new_start = 0, new_count = 0;
    // sscanf takes leading zeros and reports 4 even if the closing " @@" is absent, so the header
    // is also rebuilt from its numbers and compared: "-01,3" fails.
    if (std::sscanf(header.c_str(), "@@ -%zu,%zu +%zu,%zu @@", &old_start, &old_count, &new_start,
                    &new_count) != 4 ||
        header !=
            "@@ -" + Range(old_start, old_count) + " +" + Range(new_start, new_count) + " @@") {
      return fail("not a hunk header: " + header);
    }
    const size_t old_begin = old_count == 0 ? old_start : old_start - 1;
    const size_t new_begin = new_count == 0 ? new_start : new_start - 1;
    // These bounds must hold before the copy below, whose iterators would otherwise run past the
    // end or backwards.
    if (old_begin > old_lines.size() || old_begin < old_at || (old_at > 0 && old_begin == old_at)) {
      return fail(header + ": out of order, or no hidden line after the hunk before");
    }
    out.insert(out.end(), old_lines.begin() + static_cast<std::ptrdiff_t>(old_at),
               old_lines.begin() + static_cast<std::ptrdiff_t>(old_begin));
    old_at = old_begin;
    if (new_begin != out.size()) return fail(header + ": the new side starts elsewhere");
    // `run` counts the context rows since the last change or the hunk's start; `leading` keeps the
    // run before the first change.
    size_t old_seen = 0, new_seen = 0, run = 0, leading = 0;
    bool changed = false;
    while (old_seen < old_count || new_seen < new_count) {
      if (row == rows.size() || rows[row].empty()) return fail(header + ": too few lines");
      const char mark = rows[row][0];
      const std::string_view text = rows[row].substr(1);
      ++row;
      if (mark != ' ' && mark != '-' && mark != '+')
        return fail(header + ": a line without a mark");
      if (mark == ' ' || mark == '-') {
        // The bounds test comes first, as it guards the access to old_lines[old_at].
        if (old_at == old_lines.size() || old_lines[old_at] != text || ++old_seen > old_count) {
          return fail(header + ": does not match the old line " + std::to_string(old_at + 1));
        }
        ++old_at;
      }
      if (mark == ' ' || mark == '+') {
        if (++new_seen > new_count) return fail(header + ": too many new lines");
        out.emplace_back(text);
      }
      if (mark == ' ') {
        ++run;
        continue;
      }
      // Seven unchanged lines between two changes are three after, three before and one to hide,
      // so they need two hunks; six stay in one.
      if (changed && run > 2 * kContext) return fail(header + ": more context than it joins");
      if (!changed) leading = run;
      changed = true;
      run = 0;
    }
    if (!changed) return fail(header + ": changes nothing");
    if (leading > kContext || (leading < kContext && old_begin != 0)) {
      return fail(header + ": context before of " + std::to_string(leading));
    }
    if (run > kContext || (run < kContext && old_at != old_lines.size())) {
      return fail(header + ": context after of " + std::to_string(run));
    }
  }
  out.insert(out.end(), old_lines.begin() + static_cast<std::ptrdiff_t>(old_at), old_lines.end());
  return result;
}

}  // namespace quarnel::test
