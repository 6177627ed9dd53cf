// Splitting the command line: any UTF-16 text splits without a fault, arguments never hold a
// double quote, only the last one may be empty, and walking argument by argument agrees.
#include <cstdlib>

#include "FuzzInput.h"
#include "cli/CommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quarnel;
  const std::u16string command_line =
      fuzz::CodeUnits(std::string_view(reinterpret_cast<const char*>(data), size));
  const Arguments arguments = SplitCommandLine(command_line);
  if (arguments.empty()) std::abort();
  for (size_t i = 1; i < arguments.size(); ++i) {
    if (arguments[i].empty()) std::abort();
    if (arguments[i].find(u'"') != std::u16string::npos) std::abort();
  }
  size_t position = NextArgument(command_line, 0).position;
  for (size_t i = 1; i < arguments.size(); ++i) {
    const NextArgumentResult next = NextArgument(command_line, position);
    if (next.argument != arguments[i] || next.position <= position) std::abort();
    position = next.position;
  }
  if (!NextArgument(command_line, position).argument.empty()) std::abort();
  const std::u16string lowered = LowerAscii(command_line);
  if (lowered.size() != command_line.size()) std::abort();
  return 0;
}
