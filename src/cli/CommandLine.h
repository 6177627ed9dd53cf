// CommandLine.h: splitting the command line into arguments.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Command words are compared lowered, by LowerAscii.
#include "text/Ascii.h"

namespace quarnel {

struct NextArgumentResult {
  std::u16string argument;
  size_t position = 0;         // where the next call starts
  bool empty_skipped = false;  // a pair of double quotes was skipped before the argument
};

// The argument that starts at or after `position` in `command_line`. Blanks (code units 1 to 32)
// separate arguments; a double quote opens a stretch that runs to the next one and may hold
// blanks; a pair of double quotes at the start of an argument is skipped with the blanks.
NextArgumentResult NextArgument(std::u16string_view command_line, size_t position);

// Argument 0 (the program name), the command word, and the command's operands; and whether an
// empty quoted argument vanished among them, which is what an unset variable in quotes passes.
struct Arguments : std::vector<std::u16string> {
  using std::vector<std::u16string>::vector;
  bool empty_vanished = false;
};

// Argument 0 (the program name) and every argument after it, up to the first empty one; notes
// an empty quoted argument that vanished on the way.
Arguments SplitCommandLine(std::u16string_view command_line);

// The number of arguments after argument 0: the command word counts.
inline size_t ArgumentCount(const Arguments& arguments) { return arguments.size() - 1; }

// Argument `n` (1 or more), or the empty string when there are fewer.
inline const std::u16string& ArgumentAt(const Arguments& arguments, size_t n) {
  static const std::u16string kNone;
  return n < arguments.size() ? arguments[n] : kNone;
}

// `arguments` without their last `count` arguments, the note of a vanished empty one kept (a copy
// made from the vector's iterators would lose it).
inline Arguments ArgumentsWithoutLast(const Arguments& arguments, size_t count) {
  Arguments kept(arguments.begin(), arguments.end() - static_cast<std::ptrdiff_t>(count));
  kept.empty_vanished = arguments.empty_vanished;
  return kept;
}

}  // namespace quarnel
