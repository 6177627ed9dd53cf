// Console.h: lines on standard output, and the error report.
#pragma once

#include <string_view>

#include "files/Errors.h"

namespace quarnel {

// Writes `text` and CR LF to standard output: to a console at once, in its output code page; to
// a file or a pipe, in the system ANSI code page, into a small buffer that is written out when
// it is full. Raises EInOutError when a write fails, right after the line that made it.
void WriteConsoleLine(std::u16string_view text);

// Writes `text` and CR LF as WriteConsoleLine does, but to a file or a pipe in pieces of at least
// 64 KiB: for the lines of an answer, which may be a million. Raises EInOutError as
// WriteConsoleLine does.
void WriteAnswerLine(std::u16string_view text);

// Writes the UTF-8 `bytes` as they are, whatever the code page, to a console at once and to a file
// or a pipe as WriteAnswerLine does: for an answer for programs, which is UTF-8 everywhere.
// Raises EInOutError as WriteConsoleLine does.
void WriteAnswerBytes(std::string_view bytes);
// Writes `lines`, UTF-8 text with CR LF after every line (an ill-formed sequence becoming
// U+FFFD), as WriteConsoleLine writes each of them, in one piece: for the many lines of a diff.
// Raises EInOutError when the write fails.
void WriteConsoleLines(std::string_view lines);

// Writes out the lines that the buffer of a file or a pipe still holds, at the end of the run.
// A failure is not reported.
void FlushConsoleOutput();

// Prints `error` as one line: its kind, ": " and its message. Raises EInOutError.
void ReportError(const Exception& error);

}  // namespace quarnel
