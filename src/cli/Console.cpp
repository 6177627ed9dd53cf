// Console.cpp: console lines, the buffer of redirected output, and the error report.
#include "cli/Console.h"

#include "platform/Platform.h"
#include "text/Utf.h"

namespace quarnel {
namespace {

// Redirected output is written in pieces of at least this many bytes, and at the end of the run.
constexpr size_t kRedirectedBufferSize = 128;

// The bytes of redirected output that are not written yet.
std::string& PendingOutput() {
  static std::string pending;
  return pending;
}

// Writes out and empties the pending bytes; returns 0 or the Windows error code of the write.
uint32_t WritePendingOutput() {
  std::string& pending = PendingOutput();
  if (pending.empty()) return 0;
  // Bytes that failed once are dropped, so a later line is not written after a hole.
  const uint32_t error = CurrentPlatform().WriteStandardOutput(pending);
  pending.clear();
  return error;
}

// Where standard output leads. Raises EInOutError when it leads nowhere known.
OutputKind CurrentOutputKind() {
  const OutputKind kind = CurrentPlatform().GetOutputKind();
  if (kind == OutputKind::kUnknown) throw EInOutError::FromCode(kErrorNoStandardOutput);
  return kind;
}

// Writes `bytes`, whole lines, to standard output, which leads to `kind`.
void WriteOutput(OutputKind kind, std::string_view bytes) {
  uint32_t error = 0;
  if (kind == OutputKind::kConsole) {
    // A console gets each line whole and at once, so a failure is seen at the line that caused it.
    error = CurrentPlatform().WriteStandardOutput(bytes);
  } else {
    std::string& pending = PendingOutput();
    pending += bytes;
    if (pending.size() >= kRedirectedBufferSize) error = WritePendingOutput();
  }
  if (error != 0) throw EInOutError::FromCode(error);
}

}  // namespace

void WriteConsoleLine(std::u16string_view text) {
  const OutputKind kind = CurrentOutputKind();
  std::string bytes = CurrentPlatform().EncodeForOutput(kind, text);
  bytes += "\r\n";
  WriteOutput(kind, bytes);
}

void WriteConsoleLines(std::string_view lines) {
  const OutputKind kind = CurrentOutputKind();
  WriteOutput(kind, CurrentPlatform().EncodeForOutput(kind, FromUtf8Lenient(lines)));
}

void FlushConsoleOutput() {
  // The run is ending: a failure here has no line left to be reported on.
  WritePendingOutput();
}

void ReportError(const Exception& error) {
  WriteConsoleLine(error.Kind() + u": " + error.Message());
}

}  // namespace quarnel
