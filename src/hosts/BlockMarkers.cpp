// BlockMarkers.cpp: the marker grammar of owned blocks.
#include "hosts/BlockMarkers.h"

#include <cstdio>

#include "hosts/EntryRecognition.h"
#include "text/Ascii.h"

namespace quarnel {
namespace {

// Builds and recognises the lines that open and close a block, and computes the hash that an
// opening line carries. The builders and the strict parser share the four texts below, so a line
// made from a valid tag and a hash of 12 lower-case digits parses back to the same parts. The
// near-marker parser is looser about blanks and letter case, and calls the strict one to leave out
// real markers.
constexpr std::string_view kBeginOpening = "# >>> quarnel ";
constexpr std::string_view kBeginClosing = " >>>";
constexpr std::string_view kEndOpening = "# <<< quarnel ";
constexpr std::string_view kEndClosing = " <<<";
constexpr size_t kHashDigits = 12;

bool IsTagStart(char16_t unit) {
  return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z') ||
         (unit >= u'0' && unit <= u'9');
}

bool IsTagUnit(char16_t unit) {
  return IsTagStart(unit) || unit == u'.' || unit == u'_' || unit == u'-';
}

template <typename Text>
bool IsTag(Text tag) {
  // Every unit is compared as a code unit: a byte of UTF-8 outside ASCII is no tag unit either.
  const auto unit_at = [&](size_t i) {
    // Going through unsigned char keeps a byte such as 0xC3 at 0x00C3; where char is signed, a
    // direct cast would give 0xFFC3.
    if constexpr (sizeof(tag[0]) == 1) {
      return static_cast<char16_t>(static_cast<unsigned char>(tag[i]));
    } else {
      return static_cast<char16_t>(tag[i]);
    }
  };
  // The empty test must come first, since unit_at(0) needs a unit to read.
  if (tag.empty() || tag.size() > kMaxBlockTagLength || !IsTagStart(unit_at(0))) return false;
  for (size_t i = 0; i < tag.size(); ++i) {
    if (!IsTagUnit(unit_at(i))) return false;
  }
  return true;
}

bool IsLowerHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// What `line` holds between `opening` and `closing`, when it begins with the one and ends with
// the other, apart: in "# >>> quarnel >>>" they overlap.
std::optional<std::string_view> Between(std::string_view line, std::string_view opening,
                                        std::string_view closing) {
  // The length test also keeps the subtraction below from wrapping: the begin texts take 14 + 4
  // bytes, and "# >>> quarnel >>>" has only 17.
  if (line.size() < opening.size() + closing.size() || !line.starts_with(opening) ||
      !line.ends_with(closing)) {
    return std::nullopt;
  }
  return line.substr(opening.size(), line.size() - opening.size() - closing.size());
}

}  // namespace

bool IsBlockTag(std::u16string_view tag) { return IsTag(tag); }

bool IsBlockTag(std::string_view tag) { return IsTag(tag); }

bool SameBlockTag(std::string_view a, std::string_view b) { return EqualAsciiCaseless(a, b); }

std::optional<BlockMarker> ParseBlockMarker(std::string_view line) {
  if (const std::optional<std::string_view> words = Between(line, kBeginOpening, kBeginClosing)) {
    // A tag holds no space, so the first one ends it; any further space falls into the hash and
    // fails its checks.
    const size_t space = words->find(' ');
    if (space == std::string_view::npos) return std::nullopt;
    const std::string_view tag = words->substr(0, space);
    const std::string_view hash = words->substr(space + 1);
    if (!IsTag(tag) || hash.size() != kHashDigits) return std::nullopt;
    for (const char c : hash) {
      if (!IsLowerHexDigit(c)) return std::nullopt;
    }
    return BlockMarker{BlockMarker::Kind::kBegin, tag, hash};
  }
  if (const std::optional<std::string_view> tag = Between(line, kEndOpening, kEndClosing)) {
    if (!IsTag(*tag)) return std::nullopt;
    return BlockMarker{BlockMarker::Kind::kEnd, *tag, {}};
  }
  return std::nullopt;
}

bool MayBeMarker(std::string_view line) {
  size_t pos = 0;
  while (pos < line.size() && IsPlainBlank(line[pos])) ++pos;
  return pos < line.size() && line[pos] == '#';
}

std::optional<NearMarker> ParseNearMarker(std::string_view line) {
  constexpr std::string_view kWord = "quarnel";
  // The line without blanks and tabs, lowered, must begin with "#>>>" or "#<<<" and the word;
  // `pos` follows the line as it stands.
  size_t pos = 0;
  // Each call uses up one byte that is not a blank. At the end of the line it gives '\0', which
  // equals nothing expected below, so short lines need no length test.
  const auto next = [&]() -> char {
    while (pos < line.size() && IsPlainBlank(line[pos])) ++pos;
    return pos < line.size() ? LowerAscii(line[pos++]) : '\0';
  };
  if (next() != '#') return std::nullopt;
  const char arrow = next();
  if (arrow != '>' && arrow != '<') return std::nullopt;
  if (next() != arrow || next() != arrow) return std::nullopt;
  for (const char letter : kWord) {
    if (next() != letter) return std::nullopt;
  }
  // An exact marker passes every test above too, so it is ruled out here.
  if (ParseBlockMarker(line)) return std::nullopt;
  while (pos < line.size() && IsPlainBlank(line[pos])) ++pos;
  const size_t start = pos;
  while (pos < line.size() && !IsPlainBlank(line[pos])) ++pos;
  // For "#>>>quarnelWeb" the word is "Web", as no blank is required; for "# >>> quarnel >>>" it is
  // ">>>", no tag, so the result concerns every block.
  const std::string_view word = line.substr(start, pos - start);
  NearMarker near;
  if (IsTag(word)) near.tag = word;
  return near;
}

void BlockHash::AddLine(std::string_view line) {
  hash_.Add(line);
  // The line break keeps the lines "ab", "c" from feeding the same bytes as "a", "bc".
  hash_.Add("\r\n");
}

std::string BlockHash::Digits() const {
  char digits[kHashDigits + 1] = {};
  // 48 bits fill at most 12 digits, and the zero padding keeps the length ParseBlockMarker
  // demands: 0xab becomes "0000000000ab".
  std::snprintf(digits, sizeof digits, "%012llx",
                static_cast<unsigned long long>(hash_.Value() & 0xFFFFFFFFFFFFull));
  return std::string(digits, kHashDigits);
}

// Neither argument is checked here, and no line break is added.
std::string BeginMarkerLine(std::string_view tag, std::string_view hash) {
  std::string line(kBeginOpening);
  line.append(tag).append(" ").append(hash).append(kBeginClosing);
  return line;
}

std::string EndMarkerLine(std::string_view tag) {
  std::string line(kEndOpening);
  line.append(tag).append(kEndClosing);
  return line;
}

}  // namespace quarnel
