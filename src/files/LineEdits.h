// LineEdits.h: what a walk over the lines of a text does with each of them, told as it goes.
#pragma once

#include <initializer_list>
#include <span>
#include <string_view>

#include "files/LineBreaks.h"

namespace quarnel {

// Takes the fate of every line of a text, in order, and the lines added after the last one. A
// line that the walk is at is a view into the text, without its line break, that stays valid
// while the text lives; `pieces` are valid for the call alone.
class LineEdits {
 public:
  virtual ~LineEdits() = default;

  // `line` stays as it is.
  virtual void Keep(std::string_view line) = 0;
  // The whole lines `lines`, a view into the text from a line's start to the start of a later line
  // (or to the text's end), with their breaks, stay as they are: Keep of each of them, in order,
  // for a walk that passes by many lines at once.
  virtual void KeepLines(std::string_view lines) {
    for (size_t start = 0; start != lines.size();) {
      const size_t end = LineEnd(lines, start);
      const size_t next = NextLineStart(lines, end);
      Keep(lines.substr(start, end - start));
      start = next;
    }
  }
  // KeepLines of `lines`, whose breaks the caller found all to be CR LF, the last line's too: an
  // output that writes such lines as one piece need not look at them again.
  virtual void KeepCrLfLines(std::string_view lines) { KeepLines(lines); }
  // The whole lines `lines` (as KeepLines takes them) stay as they are but for the words `words`,
  // non-empty views into them in order, no two in one line, each of which `with` takes the place
  // of: Replace of each line that holds a word, by the line with `with` in the word's place, and
  // KeepLines of the runs of lines between them, in order, for a walk that changes one word of
  // many lines at once.
  virtual void ReplaceWords(std::string_view lines, std::span<const std::string_view> words,
                            std::string_view with) {
    size_t kept = 0;  // where the lines not yet handed on start
    for (const std::string_view word : words) {
      const auto word_begin = static_cast<size_t>(word.data() - lines.data());
      const size_t start = LineStart(lines, word_begin);
      const size_t end = LineEnd(lines, word_begin + word.size());
      if (start != kept) KeepLines(lines.substr(kept, start - kept));
      const std::string_view line = lines.substr(start, end - start);
      Replace(line, {line.substr(0, word_begin - start), with,
                     line.substr(word_begin + word.size() - start)});
      kept = NextLineStart(lines, end);
    }
    if (kept != lines.size()) KeepLines(lines.substr(kept));
  }
  // The line made of `pieces` takes the place of `line`.
  virtual void Replace(std::string_view line, std::initializer_list<std::string_view> pieces) = 0;
  // `line` goes.
  virtual void Drop(std::string_view line) = 0;
  // A new line made of `pieces` comes after the lines walked so far.
  virtual void Add(std::initializer_list<std::string_view> pieces) = 0;
};

}  // namespace quarnel
