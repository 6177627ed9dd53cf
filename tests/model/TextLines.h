// TextLines.h: the model of text reading: a file decoded into a list of UTF-16 lines, and the
// lines encoded back into bytes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "files/TextBytes.h"

namespace quarnel::test {

using Lines = std::vector<std::u16string>;

// The lines that the file `bytes` hold. The encoding follows the byte-order mark (UTF-8, UTF-16
// LE or BE; strict UTF-8 without one); CR LF, LF and lone CR break lines; a mark alone is one
// empty line; unpaired surrogates of a UTF-16 file stay as they are. Raises EEncodingError on
// ill-formed UTF-8, with the position of its first byte that is not UTF-8.
Lines DecodeTextLines(std::string_view bytes);

// `lines` as UTF-8 without a byte-order mark, CR LF after every line; an unpaired surrogate
// becomes U+FFFD.
std::string EncodeTextLines(const Lines& lines);

// A line as the product's text reading hands it out: UTF-8, an unpaired surrogate written as
// U+FFFD, and whether it held one.
struct ByteLine {
  std::string text;
  bool unpaired = false;
  bool operator==(const ByteLine&) const = default;
};

// The model's `lines` in the form of ByteLine.
std::vector<ByteLine> ByteLinesOf(const Lines& lines);

// The lines that ForEachTextLine gives for `text`.
std::vector<ByteLine> ByteLinesOf(const TextBytes& text);

}  // namespace quarnel::test
