// EntryRecognition.h: which HOSTS lines are entries, their address and first host name.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "hosts/HostsPatterns.h"
#include "text/Ascii.h"

namespace quarnel {

// `text` without the characters U+0000 to U+0020 at either end.
std::u16string_view TrimControls(std::u16string_view text);

// The address and first host name of `matched`, the text that EntryPattern matched in a line, as
// views into it: the first two pieces of the text trimmed by TrimControls and split by
// FieldSplitPattern. Nothing when it splits into fewer than two pieces (a host name of control
// characters alone, a separator that ends in VT or FF): such a line is no entry.
std::optional<std::pair<std::u16string_view, std::u16string_view>> SplitEntry(
    std::u16string_view matched);

// An entry's address and first host name as views into its UTF-8 line.
struct EntrySpans {
  std::string_view address;
  std::string_view host;
};

// Whether the bytes of `line` let the hand-written rules below stand for the patterns: no
// control character but tab (so white space is blank and tab alone, "." matches every
// character and TrimControls trims white space alone), and short enough that the engine's limits
// cannot be reached.
bool HasPlainBytes(std::string_view line);

// Whether `byte` is white space in a line of plain bytes: blank or tab, all that "\s" matches
// there.
inline bool IsPlainBlank(char byte) { return byte == ' ' || byte == '\t'; }

// The address and first host name of the well-formed UTF-8 `line` when EntryPattern matches it
// and SplitEntry takes the match apart, as views into the line. `unpaired` says that the line
// came from a UTF-16 file with an unpaired surrogate: such a line is no entry, as the engine
// refuses it. Lines of plain bytes are taken apart by hand, the others go through the pattern
// engine, decoded into `scratch`.
std::optional<EntrySpans> RecognizeEntry(std::string_view line, bool unpaired,
                                         std::u16string& scratch);

// Whether the UTF-8 host names `first` and `second` are the same name to the resolver: equal
// once a to z are mapped to A to Z, with nothing else folded.
inline bool SameHostName(std::string_view first, std::string_view second) {
  return EqualAsciiCaseless(first, second);
}

}  // namespace quarnel
