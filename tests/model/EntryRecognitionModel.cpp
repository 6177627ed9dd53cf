// EntryRecognitionModel.cpp: entry recognition by the patterns alone.
#include "model/EntryRecognitionModel.h"

#include "hosts/EntryFileEdits.h"
#include "hosts/EntryRecognition.h"

namespace quarnel::test {
namespace {

char16_t UpperAscii(char16_t unit) { return unit >= u'a' && unit <= u'z' ? unit - 0x20 : unit; }

// `text` without the characters U+0000 to U+0020 at either end.
std::u16string_view TrimmedOfControls(std::u16string_view text) {
  size_t begin = 0, end = text.size();
  while (begin < end && text[begin] <= u' ') ++begin;
  while (end > begin && text[end - 1] <= u' ') --end;
  return text.substr(begin, end - begin);
}

// The address and first host name of `matched`, the text that EntryPattern matched in a line.
std::optional<ModelEntry> ParseEntry(std::u16string_view matched) {
  const auto pieces = FieldSplitPattern().Split(TrimmedOfControls(matched));
  if (pieces.size() < 2 || pieces[1].empty()) return std::nullopt;
  return ModelEntry{std::u16string(pieces[0]), std::u16string(pieces[1])};
}

}  // namespace

std::optional<ModelEntry> ModelRecognizeEntry(std::u16string_view line) {
  const auto matched = EntryPattern().Match(line);
  if (!matched) return std::nullopt;
  return ParseEntry(*matched);
}

std::optional<std::u16string> ModelEntryFileHostName(std::u16string_view line) {
  // An entry line never falls through to the first word, even when it cannot be taken apart.
  if (EntryPattern().Match(line)) {
    auto entry = ModelRecognizeEntry(line);
    if (!entry) return std::nullopt;
    return std::move(entry->host);
  }
  const auto token = HostTokenPattern().Match(line);
  if (!token) return std::nullopt;
  // A word of control characters alone trims to nothing; an empty name would match every row
  // that is no entry, so it is no name at all.
  const std::u16string_view name = TrimmedOfControls(*token);
  if (name.empty()) return std::nullopt;
  return std::u16string(name);
}

bool ModelSameHostName(std::u16string_view first, std::u16string_view second) {
  return ModelFoldHostName(first) == ModelFoldHostName(second);
}

std::u16string ModelFoldHostName(std::u16string_view host) {
  std::u16string folded(host);
  for (char16_t& unit : folded) unit = UpperAscii(unit);
  return folded;
}

}  // namespace quarnel::test
