// CommandLine.cpp: the command-line splitting rules.
#include "cli/CommandLine.h"

namespace quarnel {
namespace {

constexpr char16_t kQuote = u'"';

// The code unit at `pos`, or 0 at the end: the command line ends like a C string.
char16_t At(std::u16string_view text, size_t pos) { return pos < text.size() ? text[pos] : 0; }

// Every control character and the space separate arguments; 0 ends the command line.
bool SeparatesArguments(char16_t unit) { return unit >= 1 && unit <= 32; }

}  // namespace

NextArgumentResult NextArgument(std::u16string_view command_line, size_t position) {
  size_t pos = position;
  bool empty_skipped = false;
  for (;;) {
    while (SeparatesArguments(At(command_line, pos))) ++pos;
    if (At(command_line, pos) != kQuote || At(command_line, pos + 1) != kQuote) break;
    pos += 2;
    empty_skipped = true;
  }
  NextArgumentResult result;
  result.empty_skipped = empty_skipped;
  while (At(command_line, pos) != 0 && !SeparatesArguments(At(command_line, pos))) {
    if (command_line[pos] != kQuote) {
      result.argument.push_back(command_line[pos++]);
      continue;
    }
    ++pos;
    while (At(command_line, pos) != 0 && command_line[pos] != kQuote) {
      result.argument.push_back(command_line[pos++]);
    }
    if (At(command_line, pos) == kQuote) ++pos;
  }
  result.position = pos;
  return result;
}

Arguments SplitCommandLine(std::u16string_view command_line) {
  NextArgumentResult next = NextArgument(command_line, 0);
  Arguments arguments{next.argument};
  for (;;) {
    next = NextArgument(command_line, next.position);
    if (next.empty_skipped) arguments.empty_vanished = true;
    if (next.argument.empty()) break;
    arguments.push_back(std::move(next.argument));
  }
  return arguments;
}

}  // namespace quarnel
