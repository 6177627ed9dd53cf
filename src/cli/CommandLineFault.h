// CommandLineFault.h: what is wrong with a command line that no command runs, in one line.
#pragma once

#include <string>

#include "cli/CommandLine.h"

namespace quarnel {

// The line, after "Invalid command line.", that says what is wrong with `arguments`, a command
// line of one argument or more that FindCommand matched to no row: an unknown command word and
// the nearest known one, the shapes that the word takes, the argument that fails a check, /json
// on a command that does not take it, /n before a command that is no edit. Reads no file.
std::u16string DescribeCommandLineFault(const Arguments& arguments);

}  // namespace quarnel
