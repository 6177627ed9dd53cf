// EntryRecognition.h: which HOSTS lines are entries, their address and first host name.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "hosts/Pattern.h"

namespace quarnel {

// An entry line: leading white space, an IPv6-like or dotted IPv4 address, white space and the
// first host name (anything but "#" and white space).
const Pattern& EntryPattern();

// White space between two characters that "." matches: the separator of ParseEntry.
const Pattern& FieldSplitPattern();

struct ParsedEntry {
  std::u16string address;
  std::u16string host;
};

// `text` without the characters U+0000 to U+0020 at either end.
std::u16string_view TrimControls(std::u16string_view text);

// The address and first host name of `matched`, the text that EntryPattern matched in a line.
// Nothing when the trimmed text splits into fewer than two pieces (a host name of control
// characters alone, a separator that ends in VT or FF): such a line is no entry.
std::optional<ParsedEntry> ParseEntry(std::u16string_view matched);

// The address and first host name of `line` when it is an entry line.
std::optional<ParsedEntry> RecognizeEntry(std::u16string_view line);

// Whether two host names are equal once a to z are mapped to A to Z; nothing else is folded.
bool SameHostName(std::u16string_view first, std::u16string_view second);

// `host` with a to z mapped to A to Z: equal keys for names that SameHostName calls the same.
std::u16string FoldHostName(std::u16string_view host);

}  // namespace quarnel
