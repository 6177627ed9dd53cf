// Console.h: lines on standard output, and the error report.
#pragma once

#include <string_view>

#include "hosts/Errors.h"

namespace quarnel {

// Writes `text` and CR LF to standard output, in the console's output code page or, when
// output is redirected, the system ANSI code page. Raises EInOutError when the output fails.
void WriteConsoleLine(std::u16string_view text);

// Prints `error` as one line: its kind, ": " and its message. Raises EInOutError.
void ReportError(const Exception& error);

}  // namespace quarnel
