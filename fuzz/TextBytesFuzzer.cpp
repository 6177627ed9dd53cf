// Reading text files, against the model: any bytes raise EEncodingError in both or give the same
// lines (UTF-8, an unpaired surrogate as U+FFFD and marked), the lines written back are the bytes
// the model writes, and those bytes read back as the same lines.
#include <cstdlib>
#include <optional>

#include "files/Errors.h"
#include "files/TextBytes.h"
#include "files/TextOutput.h"
#include "model/TextLines.h"
#include "platform/FakePlatform.h"
#include "text/Utf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quarnel;
  using namespace quarnel::test;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::optional<TextBytes> text;
  std::optional<Lines> model;
  std::u16string error_line, model_error_line;
  try {
    text = DecodeTextBytes(bytes);
  } catch (const EEncodingError& error) {
    error_line = error.PositionLine();
  }
  try {
    model = DecodeTextLines(bytes);
  } catch (const EEncodingError& error) {
    model_error_line = error.PositionLine();
  }
  if (text.has_value() != model.has_value()) std::abort();
  // The first byte that is not UTF-8, its line and its column.
  if (error_line != model_error_line) std::abort();
  if (!text) {
    // Read leniently, each byte that is not UTF-8 is one U+FFFD, noted where it stands.
    const TextBytes lenient = DecodeTextBytesLeniently(ByteBuffer(bytes));
    const std::string_view utf8 =
        std::string_view(bytes).substr(std::string_view(bytes).starts_with("\xEF\xBB\xBF") ? 3 : 0);
    if (lenient.Text() != ToUtf8(FromUtf8Lenient(utf8)) || lenient.ill_formed.empty()) {
      std::abort();
    }
    for (const TextBytes::IllFormedByte& ill_formed : lenient.ill_formed) {
      if (lenient.Text().substr(ill_formed.offset, 3) != "\xEF\xBF\xBD") std::abort();
    }
    return 0;
  }
  const std::vector<ByteLine> lines = ByteLinesOf(*text);
  if (lines != ByteLinesOf(*model)) std::abort();

  // Written back as the commands write a file they keep whole, into an in-memory file.
  FakePlatform fake;
  const ScopedPlatform scoped(fake);
  const std::u16string kWritten = u"C:\\work\\written.txt";
  {
    TextOutput output(*text, kWritten, ProtectedTarget::kRefuse);
    ForEachTextLine(*text, [&output](std::string_view line, bool) { output.Keep(line); });
    output.Finish();
  }
  const std::string written = fake.FindFile(kWritten)->bytes;
  if (written != EncodeTextLines(*model)) std::abort();

  // Unpaired surrogates are U+FFFD once written, and read back unmarked. One known exception: a
  // U+FEFF that opens the first line (a file with two byte-order marks) is written as the bytes
  // of a UTF-8 mark, so the next read drops it.
  const std::vector<ByteLine> read_back = ByteLinesOf(DecodeTextBytes(written));
  if (read_back.size() != lines.size()) std::abort();
  const bool opens_with_mark = !lines.empty() && lines[0].text.starts_with("\xEF\xBB\xBF");
  for (size_t i = opens_with_mark ? 1 : 0; i < lines.size(); ++i) {
    if (read_back[i].text != lines[i].text || read_back[i].unpaired) std::abort();
  }
  return 0;
}
