// BlockModel.cpp: owned blocks, one rule at a time, on UTF-16 lines.
#include "model/BlockModel.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "files/Errors.h"
#include "hosts/DefaultHosts.h"
#include "text/Utf.h"

namespace quarnel::test {
namespace {

constexpr std::u16string_view kBeginOpening = u"# >>> quarnel ";
constexpr std::u16string_view kBeginClosing = u" >>>";
constexpr std::u16string_view kEndOpening = u"# <<< quarnel ";
constexpr std::u16string_view kEndClosing = u" <<<";
// A near-marker's line begins so once its blanks are gone and its letters lowered.
constexpr std::u16string_view kNearOpenings[] = {u"#>>>quarnel", u"#<<<quarnel"};
constexpr size_t kNearOpeningLength = 11;
constexpr std::u16string_view kSwitchHostsStart = u"# --- SWITCHHOSTS_CONTENT_START ---";
constexpr std::u16string_view kHostctlBannerText =
    u"# Content under this line is handled by hostctl. DO NOT EDIT.";
constexpr size_t kLongestTag = 64;
constexpr size_t kHashLength = 12;
constexpr size_t kNamesWindowsReads = 9;

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

char16_t Lowered(char16_t c) {
  return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

bool IsLetterOrDigit(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

bool IsHexDigit(char16_t c) {
  return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

bool IsTag(std::u16string_view text) {
  if (text.empty() || text.size() > kLongestTag || !IsLetterOrDigit(text[0])) return false;
  for (const char16_t c : text) {
    if (!IsLetterOrDigit(c) && c != u'.' && c != u'_' && c != u'-') return false;
  }
  return true;
}

bool SameTag(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Lowered(a[i]) != Lowered(b[i])) return false;
  }
  return true;
}

std::u16string LoweredText(std::u16string_view text) {
  std::u16string lowered;
  for (const char16_t c : text) lowered.push_back(Lowered(c));
  return lowered;
}

bool StartsWith(std::u16string_view text, std::u16string_view start) {
  return text.size() >= start.size() && text.substr(0, start.size()) == start;
}

bool EndsWith(std::u16string_view text, std::u16string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The pieces of `text` between its spaces, empty ones included.
std::vector<std::u16string> SplitAtEachSpace(std::u16string_view text) {
  std::vector<std::u16string> pieces(1);
  for (const char16_t c : text) {
    if (c == u' ') {
      pieces.emplace_back();
    } else {
      pieces.back().push_back(c);
    }
  }
  return pieces;
}

// The runs of `text` between blanks.
std::vector<std::u16string> Words(std::u16string_view text) {
  std::vector<std::u16string> words;
  std::u16string word;
  for (const char16_t c : text) {
    if (!IsBlank(c)) {
      word.push_back(c);
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

// ---- Markers ----

struct Marker {
  bool begin = true;
  std::u16string tag;
  std::u16string hash;  // empty for an end marker
};

std::optional<Marker> MarkerOf(std::u16string_view line) {
  if (StartsWith(line, kBeginOpening) && EndsWith(line, kBeginClosing) &&
      line.size() >= kBeginOpening.size() + kBeginClosing.size()) {
    const std::vector<std::u16string> words = SplitAtEachSpace(line.substr(
        kBeginOpening.size(), line.size() - kBeginOpening.size() - kBeginClosing.size()));
    if (words.size() != 2 || !IsTag(words[0]) || words[1].size() != kHashLength) {
      return std::nullopt;
    }
    for (const char16_t c : words[1]) {
      if (!IsHexDigit(c) || (c >= u'A' && c <= u'F')) return std::nullopt;
    }
    return Marker{true, words[0], words[1]};
  }
  if (StartsWith(line, kEndOpening) && EndsWith(line, kEndClosing) &&
      line.size() >= kEndOpening.size() + kEndClosing.size()) {
    const std::u16string_view tag =
        line.substr(kEndOpening.size(), line.size() - kEndOpening.size() - kEndClosing.size());
    if (!IsTag(tag)) return std::nullopt;
    return Marker{false, std::u16string(tag), u""};
  }
  return std::nullopt;
}

std::u16string BeginMarker(std::u16string_view tag, std::u16string_view hash) {
  return std::u16string(kBeginOpening) + std::u16string(tag) + u" " + std::u16string(hash) +
         std::u16string(kBeginClosing);
}

std::u16string EndMarker(std::u16string_view tag) {
  return std::u16string(kEndOpening) + std::u16string(tag) + std::u16string(kEndClosing);
}

// A near-marker: the tag it names, or nothing when it names none and so stands for every tag.
struct NearMarker {
  std::optional<std::u16string> tag;
};

std::optional<NearMarker> NearMarkerOf(std::u16string_view line) {
  if (MarkerOf(line)) return std::nullopt;
  std::u16string squashed;
  std::vector<size_t> stands_at;  // where each character of `squashed` stands in the line
  for (size_t i = 0; i < line.size(); ++i) {
    if (IsBlank(line[i])) continue;
    squashed.push_back(Lowered(line[i]));
    stands_at.push_back(i);
  }
  bool near = false;
  for (const std::u16string_view opening : kNearOpenings)
    near = near || StartsWith(squashed, opening);
  if (!near) return std::nullopt;
  // The first word after "quarnel" in the line as it stands.
  size_t pos = stands_at[kNearOpeningLength - 1] + 1;
  while (pos < line.size() && IsBlank(line[pos])) ++pos;
  const size_t start = pos;
  while (pos < line.size() && !IsBlank(line[pos])) ++pos;
  const std::u16string_view word = line.substr(start, pos - start);
  NearMarker marker;
  if (IsTag(word)) marker.tag = std::u16string(word);
  return marker;
}

// ---- Blocks in the HOSTS lines (line numbers from 1) ----

struct Block {
  size_t begin = 0;
  size_t end = 0;
  std::u16string tag;  // as its begin marker spells it
  std::u16string hash;
};

bool IsMarkerOf(const Lines& lines, size_t line_number, bool begin, std::u16string_view tag) {
  const std::optional<Marker> marker = MarkerOf(lines[line_number - 1]);
  return marker && marker->begin == begin && SameTag(marker->tag, tag);
}

// Whether line `line_number` lies between a begin marker of some tag and an end marker of the
// same tag after it.
bool LiesInABlock(const Lines& lines, size_t line_number) {
  for (size_t begin = 1; begin < line_number; ++begin) {
    const std::optional<Marker> marker = MarkerOf(lines[begin - 1]);
    if (!marker || !marker->begin) continue;
    for (size_t end = line_number + 1; end <= lines.size(); ++end) {
      if (IsMarkerOf(lines, end, false, marker->tag)) return true;
    }
  }
  return false;
}

// Finds the block of `tag` into `block` (nothing when no marker names it); false when its
// markers do not form at most one block apart from every other block.
bool FindTagBlock(const Lines& lines, std::u16string_view tag, std::optional<Block>& block) {
  block.reset();
  std::vector<size_t> begins;
  std::vector<size_t> ends;
  for (size_t n = 1; n <= lines.size(); ++n) {
    const std::optional<NearMarker> near = NearMarkerOf(lines[n - 1]);
    if (near && (!near->tag || SameTag(*near->tag, tag))) return false;
    if (IsMarkerOf(lines, n, true, tag)) begins.push_back(n);
    if (IsMarkerOf(lines, n, false, tag)) ends.push_back(n);
  }
  if (begins.empty() && ends.empty()) return true;
  if (begins.size() != 1 || ends.size() != 1) return false;
  const size_t begin = begins[0];
  const size_t end = ends[0];
  if (end < begin) return false;
  // No marker of another tag between ours.
  for (size_t n = begin + 1; n < end; ++n) {
    if (MarkerOf(lines[n - 1])) return false;
  }
  // Not inside another tag's block: a begin of it before ours, an end of it after ours.
  for (size_t n = 1; n < begin; ++n) {
    const std::optional<Marker> other = MarkerOf(lines[n - 1]);
    if (!other || !other->begin) continue;
    for (size_t m = end + 1; m <= lines.size(); ++m) {
      if (IsMarkerOf(lines, m, false, other->tag)) return false;
    }
  }
  const Marker marker = *MarkerOf(lines[begin - 1]);
  block = Block{begin, end, marker.tag, marker.hash};
  return true;
}

bool IsRuleLine(std::u16string_view line) {
  if (line.size() < 2) return false;
  for (const char16_t c : line) {
    if (c != u'#') return false;
  }
  return true;
}

// The line before which a new block goes: the first line, in no block, that opens a section its
// program owns to the end of the file (SwitchHosts' start line; the rule line above hostctl's
// banner text and below it another rule line); else the line after the last.
size_t NewBlockLine(const Lines& lines) {
  for (size_t n = 1; n <= lines.size(); ++n) {
    const bool switch_hosts = lines[n - 1] == kSwitchHostsStart;
    const bool hostctl = n + 2 <= lines.size() && IsRuleLine(lines[n - 1]) &&
                         lines[n] == kHostctlBannerText && IsRuleLine(lines[n + 1]);
    if ((switch_hosts || hostctl) && !LiesInABlock(lines, n)) return n;
  }
  return lines.size() + 1;
}

// ---- The list ----

bool IsIpv4(std::u16string_view text) {
  std::vector<std::u16string> parts(1);
  for (const char16_t c : text) {
    if (c == u'.') {
      parts.emplace_back();
    } else {
      parts.back().push_back(c);
    }
  }
  if (parts.size() != 4) return false;
  for (const std::u16string& part : parts) {
    if (part.empty() || part.size() > 3) return false;
    int value = 0;
    for (const char16_t c : part) {
      if (c < u'0' || c > u'9') return false;
      value = value * 10 + (c - u'0');
    }
    if (value > 255) return false;
  }
  return true;
}

// Whether `text` is colon-separated groups of one to four hexadecimal digits (none for no
// text); `count` takes their number.
bool AreHexGroups(std::u16string_view text, size_t& count) {
  count = 0;
  if (text.empty()) return true;
  size_t digits = 0;
  for (const char16_t c : text) {
    if (c == u':') {
      if (digits == 0) return false;
      ++count;
      digits = 0;
    } else if (IsHexDigit(c) && digits < 4) {
      ++digits;
    } else {
      return false;
    }
  }
  if (digits == 0) return false;
  ++count;
  return true;
}

// An IPv6 address without an IPv4 tail: eight groups, or fewer around one "::" that stands for
// at least one group of zeros.
bool IsIpv6(std::u16string_view text) {
  const size_t gap = text.find(u"::");
  size_t count = 0;
  if (gap == std::u16string_view::npos) return AreHexGroups(text, count) && count == 8;
  const std::u16string_view left = text.substr(0, gap);
  const std::u16string_view right = text.substr(gap + 2);
  size_t left_count = 0;
  size_t right_count = 0;
  return right.find(u"::") == std::u16string_view::npos && AreHexGroups(left, left_count) &&
         AreHexGroups(right, right_count) && left_count + right_count <= 7;
}

struct Entry {
  std::u16string address;
  bool ipv6 = false;
  std::vector<std::u16string> names;
  std::optional<std::u16string> comment;  // from its "#" on
};

// `line` as an entry of a list: blanks, an address, blanks, one or more names of printable
// ASCII other than "#" separated by blanks, and a comment from the first "#" on.
std::optional<Entry> EntryOf(std::u16string_view line) {
  // The program reads no entry in a line that holds an unpaired surrogate.
  if (!IsWellFormedUtf16(line)) return std::nullopt;
  Entry entry;
  const size_t hash = line.find(u'#');
  if (hash != std::u16string_view::npos) entry.comment = std::u16string(line.substr(hash));
  std::vector<std::u16string> words = Words(line.substr(0, hash));
  if (words.size() < 2) return std::nullopt;
  entry.address = words[0];
  if (IsIpv6(entry.address)) {
    entry.ipv6 = true;
  } else if (!IsIpv4(entry.address)) {
    return std::nullopt;
  }
  for (size_t i = 1; i < words.size(); ++i) {
    for (const char16_t c : words[i]) {
      if (c <= u' ' || c >= u'\x7F') return std::nullopt;
    }
    entry.names.push_back(words[i]);
  }
  return entry;
}

bool IsBlankLine(std::u16string_view line) {
  for (const char16_t c : line) {
    if (!IsBlank(c)) return false;
  }
  return true;
}

bool IsCommentLine(std::u16string_view line) {
  for (const char16_t c : line) {
    if (!IsBlank(c)) return c == u'#';
  }
  return false;
}

// Reads the list `list` into the lines of its block; the refusal when it cannot.
BlockRefusal ReadList(const std::optional<std::string>& list, Lines& block) {
  if (!list) return BlockRefusal::kListUnreadable;
  Lines lines;
  try {
    lines = DecodeTextLines(*list);
  } catch (const EEncodingError&) {
    return BlockRefusal::kListUnreadable;
  }
  std::map<std::pair<bool, std::u16string>, size_t> mapped;  // (IPv6, lowered name): times
  bool has_entry = false;
  for (const std::u16string& line : lines) {
    if (IsBlankLine(line)) continue;
    if (MarkerOf(line) || NearMarkerOf(line)) return BlockRefusal::kList;
    if (IsCommentLine(line)) {
      block.push_back(line);
      continue;
    }
    const std::optional<Entry> entry = EntryOf(line);
    if (!entry) return BlockRefusal::kList;
    for (const std::u16string& name : entry->names) {
      if (++mapped[{entry->ipv6, LoweredText(name)}] > 1) return BlockRefusal::kList;
    }
    has_entry = true;
    if (entry->names.size() <= kNamesWindowsReads) {
      block.push_back(line);
      continue;
    }
    for (size_t first = 0; first < entry->names.size(); first += kNamesWindowsReads) {
      std::u16string split = entry->address;
      for (size_t i = first; i < first + kNamesWindowsReads && i < entry->names.size(); ++i) {
        split += u" " + entry->names[i];
      }
      if (first == 0 && entry->comment) split += u" " + *entry->comment;
      block.push_back(split);
    }
  }
  return has_entry ? BlockRefusal::kNone : BlockRefusal::kList;
}

// The HOSTS lines of `hosts`, the default text where there is none (`default_text`).
BlockRefusal ReadHosts(const std::optional<std::string>& hosts, bool default_text, Lines& lines) {
  if (!hosts && !default_text) return BlockRefusal::kHostsUnreadable;
  try {
    lines = DecodeTextLines(hosts ? std::string_view(*hosts) : DefaultHostsText());
  } catch (const EEncodingError&) {
    return BlockRefusal::kHostsUnreadable;
  }
  return BlockRefusal::kNone;
}

// Counts the lines of `after` that `before` does not hold and those of `before` that `after`
// does not hold, each line as many times as it stands, compared as written.
void CountChanges(const Lines& before, const Lines& after, ModelBlockResult& result) {
  std::map<std::string, long> balance;  // lines of `after` less lines of `before`
  for (const std::u16string& line : after) ++balance[ToUtf8(line)];
  for (const std::u16string& line : before) --balance[ToUtf8(line)];
  for (const auto& [line, count] : balance) {
    if (count > 0) result.added += static_cast<size_t>(count);
    if (count < 0) result.removed += static_cast<size_t>(-count);
  }
}

Lines LinesBetween(const Lines& lines, size_t first, size_t last) {
  Lines between;
  for (size_t n = first; n <= last; ++n) between.push_back(lines[n - 1]);
  return between;
}

}  // namespace

std::u16string ModelBlockHash(const Lines& lines) {
  uint64_t hash = 0xcbf29ce484222325ull;
  for (const std::u16string& line : lines) {
    for (const char byte : ToUtf8(line) + "\r\n") {
      hash ^= static_cast<unsigned char>(byte);
      hash *= 0x100000001b3ull;
    }
  }
  std::u16string digits(kHashLength, u'0');
  for (size_t i = kHashLength; i > 0; --i) {
    digits[i - 1] = u"0123456789abcdef"[hash % 16];
    hash /= 16;
  }
  return digits;
}

ModelBlockResult ModelSync(const std::optional<std::string>& hosts, std::u16string_view tag,
                           const std::optional<std::string>& list) {
  ModelBlockResult result;
  Lines block;
  Lines lines;
  std::optional<Block> old;
  result.refusal = ReadList(list, block);
  if (result.refusal == BlockRefusal::kNone) result.refusal = ReadHosts(hosts, true, lines);
  if (result.refusal == BlockRefusal::kNone && !FindTagBlock(lines, tag, old)) {
    result.refusal = BlockRefusal::kMarkers;
  }
  if (result.refusal != BlockRefusal::kNone) return result;

  // An existing block keeps its begin marker's spelling of the tag, in both markers.
  const std::u16string spelled = old ? old->tag : std::u16string(tag);
  result.begin_line = old ? old->begin : NewBlockLine(lines);
  result.end_line = result.begin_line + block.size() + 1;
  // The first line after the block that stays.
  const size_t rest = old ? old->end + 1 : result.begin_line;
  Lines after = LinesBetween(lines, 1, result.begin_line - 1);
  after.push_back(BeginMarker(spelled, ModelBlockHash(block)));
  after.insert(after.end(), block.begin(), block.end());
  after.push_back(EndMarker(spelled));
  const Lines tail = LinesBetween(lines, rest, lines.size());
  after.insert(after.end(), tail.begin(), tail.end());
  result.lines = after;

  if (old) {
    result.old_begin_line = old->begin;
    result.old_end_line = old->end;
    const Lines old_block = LinesBetween(lines, old->begin + 1, old->end - 1);
    result.edited_by_hand = ModelBlockHash(old_block) != old->hash;
    CountChanges(old_block, block, result);
  } else {
    result.added = block.size();
  }
  return result;
}

ModelBlockResult ModelUntag(const std::optional<std::string>& hosts, std::u16string_view tag) {
  ModelBlockResult result;
  Lines lines;
  std::optional<Block> old;
  result.refusal = ReadHosts(hosts, false, lines);
  if (result.refusal == BlockRefusal::kNone && !FindTagBlock(lines, tag, old)) {
    result.refusal = BlockRefusal::kMarkers;
  }
  if (result.refusal != BlockRefusal::kNone || !old) return result;

  result.old_begin_line = old->begin;
  result.old_end_line = old->end;
  Lines after = LinesBetween(lines, 1, old->begin - 1);
  const Lines tail = LinesBetween(lines, old->end + 1, lines.size());
  after.insert(after.end(), tail.begin(), tail.end());
  result.lines = after;
  const Lines old_block = LinesBetween(lines, old->begin + 1, old->end - 1);
  result.edited_by_hand = ModelBlockHash(old_block) != old->hash;
  result.removed = old_block.size();
  return result;
}

}  // namespace quarnel::test
