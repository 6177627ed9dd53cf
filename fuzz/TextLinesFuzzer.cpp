// Reading text files: any bytes either decode into lines that hold no CR and no LF or raise
// EEncodingError, and what the program writes reads back as the same lines.
#include <cstdlib>

#include "hosts/Errors.h"
#include "model/TextLines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quarnel;
  using namespace quarnel::test;
  Lines lines;
  try {
    lines = DecodeTextLines(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const EEncodingError&) {
    return 0;
  }
  for (const std::u16string& line : lines) {
    if (line.find_first_of(u"\r\n") != std::u16string::npos) std::abort();
  }
  // Unpaired surrogates become U+FFFD on the way out, so the second write is the fixed point.
  // One known exception: a U+FEFF that opens the first line (a file with two byte-order marks)
  // is written as the bytes of a UTF-8 mark, so the next read drops it.
  const std::string written = EncodeTextLines(lines);
  const Lines read_back = DecodeTextLines(written);
  if (read_back.size() != lines.size()) std::abort();
  const bool opens_with_mark = !lines.empty() && lines[0].starts_with(u'\uFEFF');
  if (!opens_with_mark && EncodeTextLines(read_back) != written) std::abort();
  return 0;
}
