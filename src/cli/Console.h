// Console.h: lines on standard output, and the error report.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "files/Errors.h"

namespace quarnel {

// The writers of standard output differ in what text they take and in when they convert and
// write it. Each raises EInOutError when a write fails, at the line that made the write.

// Writes `text` and CR LF, converted at once: to a console straight away, in its output code
// page; to a file or a pipe, in the system ANSI code page, into a buffer of a few bytes that is
// written out when it is full. For the lines that say what the run does: progress, "Done.",
// errors, the usage screen.
void WriteLineAtOnce(std::u16string_view text);

// Writes `text` and CR LF as WriteLineAtOnce does, but to a file or a pipe in pieces of at least
// 64 KiB: for the lines of an answer, which may be a million.
void WriteLineBuffered(std::u16string_view text);

// Writes the UTF-8 `bytes` raw, whatever the code page, to a console at once and to a file or a
// pipe as WriteLineBuffered does: for an answer for programs, which is UTF-8 everywhere.
void WriteUtf8Bytes(std::string_view bytes);

// Gathers lines of UTF-8 text (an ill-formed sequence becoming U+FFFD) into pieces of at least
// 64 KiB, each converted and written as WriteLineAtOnce writes its lines: for the many lines of a
// diff, where asking where the output goes and converting once per line would cost more than
// making them. Lines still gathered when the batch is dropped before Finish are not written.
class Utf8LineBatch {
 public:
  Utf8LineBatch() = default;
  Utf8LineBatch(const Utf8LineBatch&) = delete;
  Utf8LineBatch& operator=(const Utf8LineBatch&) = delete;

  // Adds `line`, without its line break; writes the piece once it is full.
  void Add(std::string_view line);
  // Add of the line made of `pieces`, which are not copied into a line first.
  void Add(std::initializer_list<std::string_view> pieces);
  // Writes the lines still gathered.
  void Finish();

 private:
  std::string piece_;
};

// Writes out the lines that the buffer of a file or a pipe still holds, at the end of the run.
// A failure is not reported.
void FlushConsoleOutput();

// Prints `error` as one line, its kind, ": " and its message; then, where it has them, the line
// of where its fault stands and the line of its cause. Raises EInOutError.
void ReportError(const Exception& error);

}  // namespace quarnel
