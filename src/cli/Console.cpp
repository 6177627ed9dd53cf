// Console.cpp: console lines and the error report.
#include "cli/Console.h"

#include "platform/Platform.h"

namespace quarnel {

void WriteConsoleLine(std::u16string_view text) {
  Platform& platform = CurrentPlatform();
  const OutputKind kind = platform.GetOutputKind();
  if (kind == OutputKind::kUnknown) throw EInOutError::FromCode(kErrorNoStandardOutput);
  // Each line goes out whole and at once, so a failure is seen at the line that caused it.
  std::string bytes = platform.EncodeForOutput(kind, text);
  bytes += "\r\n";
  if (const uint32_t error = platform.WriteStandardOutput(bytes); error != 0) {
    throw EInOutError::FromCode(error);
  }
}

void ReportError(const Exception& error) {
  WriteConsoleLine(error.Kind() + u": " + error.Message());
}

}  // namespace quarnel
