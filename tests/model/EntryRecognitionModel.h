// EntryRecognitionModel.h: the model of entry recognition: the patterns applied to a UTF-16 line
// as it stands, with nothing taken apart by hand.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quarnel::test {

struct ModelEntry {
  std::u16string address;
  std::u16string host;
};

// The address and first host name of `line` when EntryPattern matches it and the match, trimmed
// of the characters U+0000 to U+0020 at both ends, splits by FieldSplitPattern into at least two
// pieces, the second not empty.
std::optional<ModelEntry> ModelRecognizeEntry(std::u16string_view line);

// The host name of an entry-file line for /rm: an entry's first host name; for a line that
// EntryPattern does not match, the word that HostTokenPattern matches, trimmed. Nothing for an
// entry that cannot be taken apart or a word that trims to nothing.
std::optional<std::u16string> ModelEntryFileHostName(std::u16string_view line);

// Whether two host names are equal once a to z are mapped to A to Z; nothing else is folded.
bool ModelSameHostName(std::u16string_view first, std::u16string_view second);

// `host` with a to z mapped to A to Z: equal keys for names that ModelSameHostName calls the same.
std::u16string ModelFoldHostName(std::u16string_view host);

}  // namespace quarnel::test
