// DiffOutput.h: the lines of a text being walked, shown as a unified diff of before and after.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "files/LineEdits.h"

namespace quarnel {

// What the old side of a diff holds: the lines that the walk goes over, or none (a file that the
// edit makes, from lines that the walk goes over all the same).
enum class OldSide { kWalkedText, kEmpty };

// Takes what a walk over the lines of a text does with each line, in order, and hands out the
// unified diff of the lines before against the lines after, one line at a time: "--- <path>" and
// "+++ <path>", then hunks "@@ -a,b +c,d @@" of the changed lines with three lines of context,
// hunks less than seven unchanged lines apart joined into one, and in a run of changes the old
// lines ("-") before the new ones ("+"). Lines are compared and shown without their line breaks,
// so every line is complete; a line replaced by the very same text is unchanged. With no change,
// nothing at all is handed out. One pass: only the hunk being made is held, its kept, dropped
// and replaced lines as views into the walked text, its new lines copied.
class DiffOutput final : public LineEdits {
 public:
  // `path` is named by both headers; `emit(line)` takes each line of the diff without a break.
  DiffOutput(std::string path, OldSide old_side, std::function<void(std::string_view)> emit);
  DiffOutput(const DiffOutput&) = delete;
  DiffOutput& operator=(const DiffOutput&) = delete;
  ~DiffOutput() override;

  void Keep(std::string_view line) override;
  void Replace(std::string_view line, std::initializer_list<std::string_view> pieces) override;
  void Drop(std::string_view line) override;
  void Add(std::initializer_list<std::string_view> pieces) override;
  // Hands out the last hunk. Returns whether any line changed.
  bool Finish();

 private:
  // One line of the hunk being made: a view into the walked text or into `blocks_`.
  struct HunkLine {
    char mark;  // ' ', '-' or '+'
    std::string_view text;
  };

  void KeepLine(std::string_view line);
  void AddLine(HunkLine line);
  // The line made of `pieces`, copied into `blocks_`.
  std::string_view Own(std::initializer_list<std::string_view> pieces);
  // Opens a hunk with the kept lines before it as its context, or joins the one that is open.
  void BeginChange();
  void EndChangeRun();
  // Hands out the open hunk with at most three kept lines after its last change.
  void CloseHunk();

  std::string path_;
  OldSide old_side_;
  std::function<void(std::string_view)> emit_;
  bool changed_ = false;
  bool headers_written_ = false;
  size_t old_lines_ = 0;  // lines of the old side so far
  size_t new_lines_ = 0;  // lines of the new side so far
  // The last kept lines since the last change, for the context before the next one.
  std::string_view recent_[3];
  size_t recent_next_ = 0;
  size_t recent_count_ = 0;
  // The hunk being made.
  bool open_ = false;
  size_t old_start_ = 0, new_start_ = 0, old_count_ = 0, new_count_ = 0;
  size_t trailing_ = 0;         // kept lines since its last change, all in `lines_`
  std::deque<HunkLine> lines_;  // its lines so far
  std::deque<HunkLine> added_;  // the new lines of the run of changes, after its old lines
  // The text of its new lines, in blocks that never move; the last one filled up to `used_`.
  std::vector<std::unique_ptr<char[]>> blocks_;
  size_t used_ = 0, block_size_ = 0;
  std::string scratch_;  // the line being handed out
};

}  // namespace quarnel
