// EntryRecognition.cpp: the entry patterns, ParseEntry and host-name comparison.
#include "hosts/EntryRecognition.h"

#include <algorithm>

namespace quarnel {
namespace {

char16_t UpperAscii(char16_t unit) { return unit >= u'a' && unit <= u'z' ? unit - 0x20 : unit; }

}  // namespace

const Pattern& EntryPattern() {
  static const Pattern pattern(
      u"(^\\s*(\\w{0,4}:\\w{0,4})+\\s+[^#\\s]+)|"
      u"(^\\s*\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}\\s+[^#\\s]+)");
  return pattern;
}

const Pattern& FieldSplitPattern() {
  static const Pattern pattern(u"(?<=.)\\s+(?<=.)");
  return pattern;
}

std::u16string_view TrimControls(std::u16string_view text) {
  while (!text.empty() && text.front() <= u' ') text.remove_prefix(1);
  while (!text.empty() && text.back() <= u' ') text.remove_suffix(1);
  return text;
}

std::optional<ParsedEntry> ParseEntry(std::u16string_view matched) {
  const auto pieces = FieldSplitPattern().Split(TrimControls(matched));
  if (pieces.size() < 2 || pieces[1].empty()) return std::nullopt;
  return ParsedEntry{std::u16string(pieces[0]), std::u16string(pieces[1])};
}

std::optional<ParsedEntry> RecognizeEntry(std::u16string_view line) {
  const auto matched = EntryPattern().Match(line);
  if (!matched) return std::nullopt;
  return ParseEntry(*matched);
}

bool SameHostName(std::u16string_view first, std::u16string_view second) {
  return first.size() == second.size() &&
         std::equal(first.begin(), first.end(), second.begin(),
                    [](char16_t a, char16_t b) { return UpperAscii(a) == UpperAscii(b); });
}

std::u16string FoldHostName(std::u16string_view host) {
  std::u16string folded(host);
  for (char16_t& unit : folded) unit = UpperAscii(unit);
  return folded;
}

}  // namespace quarnel
