// LineEdits.h: what a walk over the lines of a text does with each of them, told as it goes.
#pragma once

#include <initializer_list>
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
  // The line made of `pieces` takes the place of `line`.
  virtual void Replace(std::string_view line, std::initializer_list<std::string_view> pieces) = 0;
  // `line` goes.
  virtual void Drop(std::string_view line) = 0;
  // A new line made of `pieces` comes after the lines walked so far.
  virtual void Add(std::initializer_list<std::string_view> pieces) = 0;
};

}  // namespace quarnel
