// BlockMarkers.h: the lines that open and close a block that quarnel owns, its tag and its hash.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "text/Fnv1a.h"

namespace quarnel {

// The longest tag, in characters.
inline constexpr size_t kMaxBlockTagLength = 64;

// Whether `tag` names a block: 1 to kMaxBlockTagLength of A-Z a-z 0-9 . _ -, beginning with a
// letter or digit.
bool IsBlockTag(std::u16string_view tag);
bool IsBlockTag(std::string_view tag);

// Whether two tags name the same block: equal but for the case of A to Z.
bool SameBlockTag(std::string_view a, std::string_view b);

// One line of a block's markers: "# >>> quarnel <tag> <hash> >>>" or "# <<< quarnel <tag> <<<",
// exactly, nothing trimmed. The views point into the line.
struct BlockMarker {
  enum class Kind { kBegin, kEnd };
  Kind kind = Kind::kBegin;
  std::string_view tag;
  std::string_view hash;  // 12 lower-case hexadecimal digits; empty for an end marker
};

// `line` (without its line break) as a marker, when it is exactly one.
std::optional<BlockMarker> ParseBlockMarker(std::string_view line);

// A line that is no marker but, without its blanks and tabs and lowered, begins with
// "#>>>quarnel" or "#<<<quarnel": a marker mistyped or edited by hand, never acted on.
struct NearMarker {
  // The first word after "quarnel" in the line as it stands, when it is a tag; nothing when the
  // tag cannot be told, and then the line stands for every tag.
  std::optional<std::string_view> tag;

  bool Concerns(std::string_view block_tag) const {
    return !tag || SameBlockTag(*tag, block_tag);
  }
};

// `line` as a near-marker, when it is one (a marker is none).
std::optional<NearMarker> ParseNearMarker(std::string_view line);

// Whether `line` may be a marker or a near-marker: its first byte other than a blank or a tab is
// "#". Cheap, for a scan that passes over most lines.
bool MayBeMarker(std::string_view line);

// The hash of a block's lines: the low 48 bits of FNV-1a-64 over every line as UTF-8 followed by
// CR LF, as 12 lower-case hexadecimal digits.
class BlockHash {
 public:
  void AddLine(std::string_view line);
  std::string Digits() const;

 private:
  Fnv1a64 hash_;
};

// The marker lines of the block `tag` whose lines hash to `hash`.
std::string BeginMarkerLine(std::string_view tag, std::string_view hash);
std::string EndMarkerLine(std::string_view tag);

}  // namespace quarnel
