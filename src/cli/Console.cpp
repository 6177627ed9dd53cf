// Console.cpp: console lines, the buffer of redirected output, and the error report.
#include "cli/Console.h"

#include "platform/Platform.h"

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

}  // namespace

void WriteConsoleLine(std::u16string_view text) {
  Platform& platform = CurrentPlatform();
  const OutputKind kind = platform.GetOutputKind();
  if (kind == OutputKind::kUnknown) throw EInOutError::FromCode(kErrorNoStandardOutput);
  std::string bytes = platform.EncodeForOutput(kind, text);
  bytes += "\r\n";
  uint32_t error = 0;
  if (kind == OutputKind::kConsole) {
    // A console gets each line whole and at once, so a failure is seen at the line that caused it.
    error = platform.WriteStandardOutput(bytes);
  } else {
    std::string& pending = PendingOutput();
    pending += bytes;
    if (pending.size() >= kRedirectedBufferSize) error = WritePendingOutput();
  }
  if (error != 0) throw EInOutError::FromCode(error);
}

void FlushConsoleOutput() {
  // The run is ending: a failure here has no line left to be reported on.
  WritePendingOutput();
}

void ReportError(const Exception& error) {
  WriteConsoleLine(error.Kind() + u": " + error.Message());
}

}  // namespace quarnel
