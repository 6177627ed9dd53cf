// UsageScreen.h: the screen of a run without arguments.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quarnel {

// What /? prints: the description, the command list and the samples (the usage screen without
// its prompt), then the questions with their samples, the command lines that each row of the
// command table runs, the entry-file format, the exit codes, HostsFullPath and the version.
std::vector<std::u16string> HelpLines();

// The 29 lines of the usage screen: the description, the command list and the samples, two empty
// lines and the prompt.
const std::vector<std::u16string_view>& UsageLines();

// Sets the console title, prints the usage screen and waits for one line of standard input.
// Raises EInOutError when a line cannot be written or standard input cannot be read.
void ShowUsage();

// Whether the command word `word` asks for help: /?, -?, /h, -h or --help, in any letter case.
bool IsHelpRequest(std::u16string_view word);

// Prints the help lines without waiting, so scripts can ask for help.
// Raises EInOutError when a line cannot be written.
void ShowHelp();

}  // namespace quarnel
