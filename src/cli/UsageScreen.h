// UsageScreen.h: the screen of a run without arguments.
#pragma once

#include <string_view>
#include <vector>

namespace quarnel {

// The description, the command list and the samples: the usage screen without its prompt.
const std::vector<std::u16string_view>& HelpLines();

// The 31 lines of the usage screen: the help lines, two empty lines and the prompt.
const std::vector<std::u16string_view>& UsageLines();

// Sets the console title, prints the usage screen and waits for one line of standard input.
// Raises EInOutError when a line cannot be written or standard input cannot be read.
void ShowUsage();

// Whether the command word `word` asks for help: /?, -?, /h, -h or --help, in any letter case.
bool IsHelpRequest(std::u16string_view word);

// Prints the usage screen without its prompt and without waiting, so scripts can ask for help.
// Raises EInOutError when a line cannot be written.
void ShowHelp();

}  // namespace quarnel
