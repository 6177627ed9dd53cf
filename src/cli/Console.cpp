// Console.cpp: console lines, the buffer of redirected output, and the error report.
#include "cli/Console.h"

#include "cli/ErrorCauses.h"
#include "platform/Platform.h"
#include "text/Utf.h"

namespace quarnel {
namespace {

// Redirected output is written in pieces of at least this many bytes, and at the end of the run.
constexpr size_t kRedirectedBufferSize = 128;
// The lines of an answer are written in pieces of at least this many bytes.
constexpr size_t kAnswerBufferSize = 64 * 1024;
// The lines of a diff are converted and written in pieces of at least this many bytes.
constexpr size_t kLineBatchSize = 64 * 1024;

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

OutputKind OutputKindOrError(Platform& platform) {
  const OutputKind kind = platform.GetOutputKind();
  if (kind == OutputKind::kUnknown) throw EInOutError::FromCode(kErrorNoStandardOutput);
  return kind;
}

// The kind of standard output for a piece of an answer. Bytes wait only for a file or a pipe, so
// while some wait the kind is known without asking the system once for every line.
OutputKind AnswerOutputKind(Platform& platform) {
  return PendingOutput().empty() ? OutputKindOrError(platform) : OutputKind::kFileOrPipe;
}

// Writes `bytes`: to a console at once, so a failure is seen at the line that caused it; to a file
// or a pipe once at least `buffer_size` bytes wait. Raises EInOutError when a write fails.
void WriteOutput(Platform& platform, OutputKind kind, std::string_view bytes,
                 size_t buffer_size) {
  uint32_t error = 0;
  if (kind == OutputKind::kConsole) {
    error = platform.WriteStandardOutput(bytes);
  } else {
    std::string& pending = PendingOutput();
    pending += bytes;
    if (pending.size() >= buffer_size) error = WritePendingOutput();
  }
  if (error != 0) throw EInOutError::FromCode(error);
}

// Writes `text` and CR LF, in the code page of `kind`.
void WriteLine(Platform& platform, OutputKind kind, std::u16string_view text,
               size_t buffer_size) {
  std::string bytes = platform.EncodeForOutput(kind, text);
  bytes += "\r\n";
  WriteOutput(platform, kind, bytes, buffer_size);
}

}  // namespace

void WriteLineAtOnce(std::u16string_view text) {
  Platform& platform = CurrentPlatform();
  WriteLine(platform, OutputKindOrError(platform), text, kRedirectedBufferSize);
}

void WriteLineBuffered(std::u16string_view text) {
  Platform& platform = CurrentPlatform();
  WriteLine(platform, AnswerOutputKind(platform), text, kAnswerBufferSize);
}

void WriteUtf8Bytes(std::string_view bytes) {
  Platform& platform = CurrentPlatform();
  WriteOutput(platform, AnswerOutputKind(platform), bytes, kAnswerBufferSize);
}

void Utf8LineBatch::Add(std::string_view line) { Add({line}); }

void Utf8LineBatch::Add(std::initializer_list<std::string_view> pieces) {
  for (const std::string_view piece : pieces) piece_.append(piece);
  piece_.append("\r\n");
  if (piece_.size() >= kLineBatchSize) Finish();
}

void Utf8LineBatch::Finish() {
  if (piece_.empty()) return;
  Platform& platform = CurrentPlatform();
  const OutputKind kind = OutputKindOrError(platform);
  // Most pieces need no conversion: the round trip through UTF-16 would give the same bytes.
  if (platform.WritesUtf8(kind) && IsWellFormedUtf8(piece_)) {
    WriteOutput(platform, kind, piece_, kRedirectedBufferSize);
  } else {
    WriteOutput(platform, kind, platform.EncodeForOutput(kind, FromUtf8Lenient(piece_)),
                kRedirectedBufferSize);
  }
  piece_.clear();
}

void FlushConsoleOutput() {
  // The run is ending: a failure here has no line left to be reported on.
  WritePendingOutput();
}

void ReportError(const Exception& error) {
  WriteLineAtOnce(error.Kind() + u": " + error.Message());
  if (!error.PositionLine().empty()) WriteLineAtOnce(error.PositionLine());
  if (const std::u16string cause = CauseLine(error); !cause.empty()) WriteLineAtOnce(cause);
}

}  // namespace quarnel
