// LineReplacement.cpp: ReplaceLines, the shared first and last lines found from both ends.
#include "files/LineReplacement.h"

#include <string_view>

#include "files/LineBreaks.h"

namespace quarnel {
namespace {

// A line of a text, without its break, and where the walk goes on from it.
struct Step {
  std::string_view line;
  size_t next;
};

// The line that starts at `start` (< text.size()), and the start of the line after it.
Step LineAt(std::string_view text, size_t start) {
  const size_t end = LineEnd(text, start);
  return {text.substr(start, end - start), NextLineStart(text, end)};
}

// The line whose break ends at `end` (> 0, the end of the text or the start of a line), and its
// start. Only the text's last line may end without a break.
Step LineBefore(std::string_view text, size_t end) {
  const size_t line_end = LineEndBefore(text, end);
  const size_t start = LineStart(text, line_end);
  return {text.substr(start, line_end - start), start};
}

}  // namespace

void ReplaceLines(const TextBytes& before, const TextBytes& after, LineEdits& edits) {
  const std::string_view old_text = before.Text(), new_text = after.Text();
  // The lines that both begin with, kept as they are found.
  size_t old_pos = 0, new_pos = 0;
  while (old_pos < old_text.size() && new_pos < new_text.size()) {
    const Step old_line = LineAt(old_text, old_pos), new_line = LineAt(new_text, new_pos);
    if (old_line.line != new_line.line) break;
    edits.Keep(old_line.line);
    old_pos = old_line.next;
    new_pos = new_line.next;
  }
  // The lines that both end with, short of those.
  size_t old_end = old_text.size(), new_end = new_text.size();
  while (old_end > old_pos && new_end > new_pos) {
    const Step old_line = LineBefore(old_text, old_end), new_line = LineBefore(new_text, new_end);
    if (old_line.line != new_line.line) break;
    old_end = old_line.next;
    new_end = new_line.next;
  }
  for (size_t pos = old_pos; pos < old_end;) {
    const Step old_line = LineAt(old_text, pos);
    edits.Drop(old_line.line);
    pos = old_line.next;
  }
  for (size_t pos = new_pos; pos < new_end;) {
    const Step new_line = LineAt(new_text, pos);
    edits.Add({new_line.line});
    pos = new_line.next;
  }
  for (size_t pos = old_end; pos < old_text.size();) {
    const Step old_line = LineAt(old_text, pos);
    edits.Keep(old_line.line);
    pos = old_line.next;
  }
}

}  // namespace quarnel
