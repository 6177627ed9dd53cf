// OwnedBlocks.cpp: scanning the HOSTS lines for blocks, and /sync, /untag and /tags.
#include "hosts/OwnedBlocks.h"

#include <algorithm>
#include <array>
#include <bit>
#include <future>
#include <map>
#include <memory>
#include <span>
#include <system_error>
#include <unordered_map>
#include <utility>

#include "files/Errors.h"
#include "files/PieceLook.h"
#include "hosts/BlockList.h"
#include "hosts/HostNameIndex.h"
#include "hosts/HostsEntries.h"
#include "hosts/HostsPath.h"
#include "hosts/HostsText.h"
#include "platform/Platform.h"
#include "text/Ascii.h"
#include "text/EightBytes.h"
#include "text/Utf.h"

namespace quarnel {
namespace {

// The first line of the section that SwitchHosts owns to the end of the file.
constexpr std::string_view kSwitchHostsStart = "# --- SWITCHHOSTS_CONTENT_START ---";
// The middle line of hostctl's banner, between two rule lines of "#".
constexpr std::string_view kHostctlBannerText =
    "# Content under this line is handled by hostctl. DO NOT EDIT.";

bool IsRuleLine(std::string_view line) {
  return line.size() >= 2 && line.find_first_not_of('#') == std::string_view::npos;
}

std::u16string Number(size_t n) { return FromUtf8Lenient(std::to_string(n)); }

std::u16string Shown(std::string_view text) { return FromUtf8Lenient(text); }

// Why the markers of `tag` do not form one block, or nothing when they do (or there are none);
// `span` is the block where they do.
std::optional<std::u16string> ProblemOf(const BlockScan& scan, std::string_view tag,
                                        std::optional<BlockSpan>& span) {
  span.reset();
  std::vector<const MarkerLine*> begins, ends;
  for (const MarkerLine& line : scan.markers) {
    if (line.near_marker && line.near_marker->Concerns(tag)) {
      return u"line " + Number(line.line_number) + u" looks like one of its markers but is none";
    }
    if (!line.marker || !SameBlockTag(line.marker->tag, tag)) continue;
    (line.marker->kind == BlockMarker::Kind::kBegin ? begins : ends).push_back(&line);
  }
  if (begins.size() > 1) {
    return u"it has two begin markers, at lines " + Number(begins[0]->line_number) + u" and " +
           Number(begins[1]->line_number);
  }
  if (ends.size() > 1) {
    return u"it has two end markers, at lines " + Number(ends[0]->line_number) + u" and " +
           Number(ends[1]->line_number);
  }
  if (begins.empty() && ends.empty()) return std::nullopt;
  if (ends.empty()) {
    return u"its begin marker at line " + Number(begins[0]->line_number) + u" has no end marker";
  }
  if (begins.empty()) {
    return u"its end marker at line " + Number(ends[0]->line_number) + u" has no begin marker";
  }
  const size_t begin = begins[0]->line_number, end = ends[0]->line_number;
  if (end < begin) {
    return u"its end marker at line " + Number(end) + u" comes before its begin marker at line " +
           Number(begin);
  }
  // Other tags: a marker between ours, or ours between theirs.
  std::map<std::string, std::pair<size_t, size_t>> others;  // lowered tag: first begin, last end
  for (const MarkerLine& line : scan.markers) {
    if (!line.marker || SameBlockTag(line.marker->tag, tag)) continue;
    if (line.line_number > begin && line.line_number < end) {
      return u"line " + Number(line.line_number) + u" between its markers is a marker of block \"" +
             Shown(line.marker->tag) + u"\"";
    }
    auto& [first_begin, last_end] =
        others.try_emplace(LowerAscii(line.marker->tag), 0, 0).first->second;
    if (line.marker->kind == BlockMarker::Kind::kBegin) {
      if (first_begin == 0) first_begin = line.line_number;
    } else {
      last_end = line.line_number;
    }
    if (first_begin != 0 && first_begin < begin && last_end > end) {
      return u"it lies between the markers of block \"" + Shown(line.marker->tag) +
             u"\" at lines " + Number(first_begin) + u" and " + Number(last_end);
    }
  }
  span = BlockSpan{begins[0]->marker->tag, begins[0]->marker->hash, begin, end};
  return std::nullopt;
}

// Tells `output` how the lines `old_lines` of a block become `new_lines`: the lines both begin
// and end with are kept, the others dropped and added. Counts the lines added and removed.
void ReplaceBlockLines(const std::vector<std::string_view>& old_lines,
                       const std::vector<std::string_view>& new_lines, LineEdits& output,
                       BlockOutcome& outcome) {
  size_t head = 0;
  while (head < old_lines.size() && head < new_lines.size() && old_lines[head] == new_lines[head]) {
    ++head;
  }
  size_t tail = 0;
  while (tail < old_lines.size() - head && tail < new_lines.size() - head &&
         old_lines[old_lines.size() - 1 - tail] == new_lines[new_lines.size() - 1 - tail]) {
    ++tail;
  }
  for (size_t i = 0; i < head; ++i) output.Keep(old_lines[i]);
  for (size_t i = head; i < old_lines.size() - tail; ++i) output.Drop(old_lines[i]);
  for (size_t i = head; i < new_lines.size() - tail; ++i) output.Add({new_lines[i]});
  for (size_t i = old_lines.size() - tail; i < old_lines.size(); ++i) output.Keep(old_lines[i]);

  // Lines that the block holds as many times before as after are neither added nor removed; the
  // lines that both begin and end with pair off, so only the middles are counted.
  std::unordered_map<std::string_view, ptrdiff_t> surplus;  // times after minus times before
  for (size_t i = head; i < new_lines.size() - tail; ++i) ++surplus[new_lines[i]];
  for (size_t i = head; i < old_lines.size() - tail; ++i) --surplus[old_lines[i]];
  for (const auto& [line, count] : surplus) {
    (count > 0 ? outcome.added : outcome.removed) += static_cast<size_t>(count > 0 ? count : -count);
  }
}

void KeepOrReplace(std::string_view line, const std::string& wanted, LineEdits& output) {
  if (line == wanted) {
    output.Keep(line);
  } else {
    output.Replace(line, {wanted});
  }
}

// The first entry line that maps each name of a block's entries in the same address family, found
// while the HOSTS lines are walked: the block's index of its names per family, which every name
// of a line probes without a copy.
class FirstMappings {
 public:
  // A word of a line of plain bytes that may be a name of the index of its family, and once
  // looked up (FindWords), its number there or HostNameIndex::kNone.
  struct LookedWord {
    std::string_view word;
    bool ipv6 = false;
    uint32_t number = HostNameIndex::kNone;
  };

  // A name of a line found in the index of its family.
  struct FoundName {
    uint32_t number = HostNameIndex::kNone;
    bool ipv6 = false;
  };

  explicit FirstMappings(const BlockLines& block)
      : ipv4_(block.Names(AddressFamily::kIpv4)), ipv6_(block.Names(AddressFamily::kIpv6)) {}

  // Takes line `line_number` of the walk, `line`, which is not of plain bytes: an entry line (as
  // the questions read lines) that maps a name of the index for the first time is its first
  // mapping. Only a line with such a name has its address parsed.
  void Add(size_t line_number, std::string_view line, EntryRecognizer& recognizer) {
    const std::optional<EntrySpans> spans = recognizer.Recognize(line);
    if (!spans) return;
    // A strict address of the resolver's is IPv6 exactly when it holds a colon.
    Family& family = HoldsColon(spans->address) ? ipv6_ : ipv4_;
    if (family.index.size() == 0) return;
    EntryNames(line, spans->host, names_);
    const size_t read = std::min(names_.size(), kNamesReadPerLine);
    std::optional<bool> strict;
    for (size_t i = 0; i < read; ++i) {
      const uint32_t number = family.index.Find(names_[i]);
      if (number == HostNameIndex::kNone || family.found[number]) continue;
      if (!strict) strict = EntryAddress(HostsLine{line, spans->address, spans->host}).has_value();
      if (!*strict) return;
      family.Note(line_number, number, spans->address);
    }
  }

  // Add of line `line_number`, `line`, of plain bytes, whose names `names` (LookPlainLine, then
  // FindWords) are those of its words that the index holds: none is looked up again.
  void AddPlain(size_t line_number, std::string_view line, std::span<const FoundName> names,
                EntryRecognizer& recognizer) {
    const std::optional<EntrySpans> spans = recognizer.RecognizePlain(line);
    if (!spans) return;
    std::optional<bool> strict;
    for (const FoundName& name : names) {
      Family& family = name.ipv6 ? ipv6_ : ipv4_;
      if (family.found[name.number]) continue;
      if (!strict) strict = EntryAddress(HostsLine{line, spans->address, spans->host}).has_value();
      if (!*strict) return;
      family.Note(line_number, name.number, spans->address);
    }
  }

  // Appends to `words` those of the words of the line of plain bytes `line` that would be its
  // first names, were it an entry (the words after the first, up to "#", split by blanks and
  // tabs, as EntryRecognizer and EntryNames split such a line), that may be names of the index
  // of the family of its first word: most lines append none, and are passed by without being
  // recognized. It reads only the index, and so may be asked from another thread while lines are
  // added.
  void LookPlainLine(std::string_view line, std::vector<LookedWord>& words) const {
    size_t pos = 0;
    while (pos < line.size() && IsPlainBlank(line[pos])) ++pos;
    const size_t address_begin = pos;
    pos = PlainWordEnd(line, pos, WordEnds::kAtBlanks);
    const bool ipv6 = LineAddressHoldsColon(line, address_begin, pos);
    const Family& family = ipv6 ? ipv6_ : ipv4_;
    if (family.index.size() == 0) return;
    for (size_t count = 0; count < kNamesReadPerLine; ++count) {
      while (pos < line.size() && IsPlainBlank(line[pos])) ++pos;
      if (pos == line.size() || line[pos] == '#') return;
      const size_t begin = pos;
      pos = PlainWordEnd(line, pos, WordEnds::kAtBlanksAndHash);
      const std::string_view word = line.substr(begin, pos - begin);
      if (family.filter.MayHold(word)) words.push_back({word, ipv6});
    }
  }

  // Looks up the number of each of `words` in the index of its family. The index is asked a few
  // words ahead, in the steps of HostNameIndex::Lookup, so that what a step reads was fetched from
  // memory while the words in between were looked at: a large index misses the cache on nearly
  // every look. Reads only the index, as LookPlainLine.
  void FindWords(std::span<LookedWord> words) const {
    // Five steps, each this many words after the one before: far enough for a fetch from memory
    // to land in between.
    constexpr size_t kStepWords = 8;
    constexpr size_t kWordsAhead = 4 * kStepWords;
    std::array<HostNameIndex::Lookup, kWordsAhead> lookups;
    const auto index_of = [&](const LookedWord& word) -> const HostNameIndex& {
      return (word.ipv6 ? ipv6_ : ipv4_).index;
    };
    // Step `step` (1 to 3) for the word that many steps behind word `i`, where there is one.
    const auto behind = [&](size_t i, size_t step, auto act) {
      if (i < step * kStepWords || i - step * kStepWords >= words.size()) return;
      const size_t at = i - step * kStepWords;
      act(index_of(words[at]), lookups[at % kWordsAhead]);
    };
    for (size_t i = 0; i < words.size() + kWordsAhead; ++i) {
      // The word that is found goes first: its lookup's place is the next word's.
      if (i >= kWordsAhead) {
        LookedWord& found = words[i - kWordsAhead];
        found.number = index_of(found).Find(found.word, lookups[i % kWordsAhead]);
      }
      if (i < words.size()) lookups[i % kWordsAhead] = index_of(words[i]).Look(words[i].word);
      behind(i, 1, [](const HostNameIndex& index, HostNameIndex::Lookup& l) { index.Sift(l); });
      behind(i, 2, [](const HostNameIndex& index, HostNameIndex::Lookup& l) { index.Probe(l); });
      behind(i, 3, [](const HostNameIndex& index, HostNameIndex::Lookup& l) { index.Fetch(l); });
    }
  }

  // Whether `address`, a few bytes, holds a colon: a loop, where a call to memchr per line of the
  // walk would cost more than the look.
  static bool HoldsColon(std::string_view address) {
    for (const char c : address) {
      if (c == ':') return true;
    }
    return false;
  }
  // HoldsColon of the address from `begin` to `end` in `line`: where it has at most eight bytes
  // and the line eight from its start, as most have, in one look at those eight.
  static bool LineAddressHoldsColon(std::string_view line, size_t begin, size_t end) {
    const size_t size = end - begin;
    if (size > 8 || line.size() - begin < 8) return HoldsColon(line.substr(begin, size));
    const uint64_t colons = ZeroBytes(LoadEightBytes(line.data() + begin) ^ EachByte(':'));
    const uint64_t in_address = size == 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * size)) - 1;
    return (colons & in_address) != 0;
  }

  // The names whose first mapping comes before line `block_line`, which Windows uses rather than
  // the block's, in file order: views of the block's index and of the mappings' addresses.
  std::vector<ShadowedName> ShadowedBefore(size_t block_line) const {
    // Each family's mappings are in file order, and no line maps names of both.
    const auto before_block = [block_line](const Family& family) {
      return static_cast<size_t>(
          std::partition_point(family.first.begin(), family.first.end(),
                               [&](const Mapping& m) { return m.line_number < block_line; }) -
          family.first.begin());
    };
    std::vector<ShadowedName> shadowed;
    // Tens of thousands, where a list maps many names that the file maps already: room for them
    // all at once, rather than copies of every room too small.
    shadowed.reserve(before_block(ipv4_) + before_block(ipv6_));
    size_t ipv4_next = 0, ipv6_next = 0, ipv4_address = 0, ipv6_address = 0;
    // The mappings are in file order, their names in the list's: each name's place in the index
    // is asked for this many mappings ahead of its turn.
    constexpr size_t kMappingsAhead = 32;
    const auto prefetch = [](const Family& family, size_t next) {
      if (next + kMappingsAhead < family.first.size()) {
        family.index.PrefetchName(family.first[next + kMappingsAhead].name);
      }
    };
    for (;;) {
      prefetch(ipv4_, ipv4_next);
      prefetch(ipv6_, ipv6_next);
      const bool ipv4_left =
          ipv4_next < ipv4_.first.size() && ipv4_.first[ipv4_next].line_number < block_line;
      const bool ipv6_left =
          ipv6_next < ipv6_.first.size() && ipv6_.first[ipv6_next].line_number < block_line;
      if (!ipv4_left && !ipv6_left) break;
      const bool take_ipv6 = !ipv4_left || (ipv6_left && ipv6_.first[ipv6_next].line_number <
                                                             ipv4_.first[ipv4_next].line_number);
      const Family& family = take_ipv6 ? ipv6_ : ipv4_;
      const Mapping& mapping = family.first[take_ipv6 ? ipv6_next++ : ipv4_next++];
      size_t& address = take_ipv6 ? ipv6_address : ipv4_address;
      shadowed.push_back(
          {family.index.Name(mapping.name), mapping.line_number,
           std::string_view(family.addresses).substr(address, mapping.address_size)});
      address += mapping.address_size;
    }
    return shadowed;
  }

 private:
  // Two bits of one 64-bit word per name, both found from a quick hash of the name (its length
  // and three of its eight-byte words, a to z folded), set for every name of the index, so that
  // most words of a walk are ruled out before the index's own hash is taken: 8 KiB, which stays
  // in the cache, or 16 bits a name for a list so long that most bits of 8 KiB would be set. Two
  // bits of one word cost the one fetch that a single bit costs, and let about a third as many
  // words through that are no name of the index.
  class QuickFilter {
   public:
    // A filter of the names of `index`.
    explicit QuickFilter(const HostNameIndex& index) {
      size_t bits = kLeastBits;
      while (bits < index.size() * 16) bits *= 2;
      bits_.assign(bits / 64, 0);
      shift_ = 64 - std::countr_zero(bits_.size());
      for (uint32_t number = 0; number < index.size(); ++number) {
        const uint64_t hash = Hash(index.Name(number));
        bits_[hash >> shift_] |= WordBits(hash);
      }
    }
    bool MayHold(std::string_view name) const {
      const uint64_t hash = Hash(name);
      const uint64_t bits = WordBits(hash);
      return (bits_[hash >> shift_] & bits) == bits;
    }

   private:
    static constexpr size_t kLeastBits = 64 * 1024;
    // The word is told by the hash's top bits, which mix every bit of the name; its two bits by
    // the twelve below them.
    static uint64_t Hash(std::string_view name) {
      const size_t size = name.size();
      uint64_t mixed = size;
      if (size >= 8) {
        mixed ^= UpperAsciiWord(LoadEightBytes(name.data())) ^
                 std::rotl(UpperAsciiWord(LoadEightBytes(name.data() + (size - 8) / 2)), 21) ^
                 std::rotl(UpperAsciiWord(LoadEightBytes(name.data() + size - 8)), 43);
      } else {
        mixed ^= UpperAsciiWord(LoadBytes(name.data(), size)) << 8;
      }
      return mixed * 0x9E3779B97F4A7C15ULL;
    }
    uint64_t WordBits(uint64_t hash) const {
      return (uint64_t{1} << ((hash >> (shift_ - 6)) & 63)) |
             (uint64_t{1} << ((hash >> (shift_ - 12)) & 63));
    }
    std::vector<uint64_t> bits_;
    int shift_ = 0;
  };
  // The first mapping of a name: small, as a list may hold hundreds of thousands of names. Its
  // address follows the addresses of the mappings before it in its family's `addresses`.
  struct Mapping {
    size_t line_number = 0;
    uint32_t name = 0;  // its number in the index
    uint32_t address_size = 0;
  };
  struct Family {
    explicit Family(const HostNameIndex& names) : index(names), filter(names), found(names.size()) {
      // Room for every name at once: the pages that no mapping fills are never touched, where
      // doubling would copy thousands of them.
      first.reserve(names.size());
    }
    void Note(size_t line_number, uint32_t name, std::string_view address) {
      found[name] = true;
      first.push_back({line_number, name, static_cast<uint32_t>(address.size())});
      addresses.append(address);
    }
    const HostNameIndex& index;
    QuickFilter filter;
    std::vector<bool> found;  // per name of the index: a line maps it
    std::vector<Mapping> first;
    std::string addresses;  // of `first`, one after another
  };
  Family ipv4_, ipv6_;
  std::vector<std::string_view> names_;  // of the line being added
};

// What the views of the shadowed names of /sync point into: the block's index spells the names,
// the first mappings hold the addresses.
struct ShadowedTexts {
  explicit ShadowedTexts(std::unique_ptr<const BlockLines> lines) : block(std::move(lines)) {}
  std::unique_ptr<const BlockLines> block;
  std::optional<FirstMappings> first_mappings;  // of the last walk
};

// The first of the ascending line numbers `candidates` that lies in no block: between no begin
// marker of a tag and an end marker of that tag after it.
std::optional<size_t> FirstLineInNoBlock(const std::vector<MarkerLine>& markers,
                                         const std::vector<size_t>& candidates) {
  if (candidates.empty()) return std::nullopt;
  std::map<std::string, std::pair<size_t, size_t>> spans;  // lowered tag: first begin, last end
  for (const MarkerLine& line : markers) {
    if (!line.marker) continue;
    auto& [first_begin, last_end] = spans[LowerAscii(line.marker->tag)];
    if (line.marker->kind == BlockMarker::Kind::kBegin) {
      if (first_begin == 0) first_begin = line.line_number;
    } else {
      last_end = line.line_number;
    }
  }
  std::vector<std::pair<size_t, size_t>> blocks;
  for (const auto& [tag, span] : spans) {
    if (span.first != 0 && span.second > span.first) blocks.push_back(span);
  }
  std::sort(blocks.begin(), blocks.end());
  // One sweep: the furthest end of the blocks that begin before each candidate.
  size_t furthest_end = 0;
  auto next = blocks.begin();
  for (const size_t line : candidates) {
    for (; next != blocks.end() && next->first < line; ++next) {
      furthest_end = std::max(furthest_end, next->second);
    }
    if (furthest_end <= line) return line;
  }
  return std::nullopt;
}

}  // namespace

bool BlockScanner::Add(std::string_view line) {
  const size_t line_number = ++scan_.line_count;
  const bool may_be_marker = MayBeMarker(line);
  if (may_be_marker) Note(line_number, line, last_, before_last_);
  before_last_ = last_;
  last_ = line;
  return may_be_marker;
}

void BlockScanner::AddMayBeMarker(size_t line_number, std::string_view line,
                                  std::string_view before, std::string_view before_that) {
  scan_.line_count = line_number;
  Note(line_number, line, before, before_that);
}

bool BlockScanner::LooksAtLinesBefore(std::string_view line) { return IsRuleLine(line); }

void BlockScanner::Note(size_t line_number, std::string_view line, std::string_view before,
                        std::string_view before_that) {
  if (std::optional<BlockMarker> marker = ParseBlockMarker(line)) {
    scan_.markers.push_back({line_number, marker, std::nullopt});
  } else if (std::optional<NearMarker> near = ParseNearMarker(line)) {
    scan_.markers.push_back({line_number, std::nullopt, near});
  }
  // A list may hold such a line as a comment; in a block it opens no section.
  if (line == kSwitchHostsStart) {
    tail_sections_.push_back(line_number);
  } else if (line_number >= 3 && LooksAtLinesBefore(line) && before == kHostctlBannerText &&
             IsRuleLine(before_that)) {
    tail_sections_.push_back(line_number - 2);
  }
}

BlockScan BlockScanner::Finish() const {
  BlockScan scan = scan_;
  scan.new_block_line =
      FirstLineInNoBlock(scan.markers, tail_sections_).value_or(scan.line_count + 1);
  return scan;
}

BlockScan ScanBlocks(const TextBytes& hosts) {
  BlockScanner scanner;
  ForEachTextLine(hosts, [&](std::string_view line, bool) { scanner.Add(line); });
  return scanner.Finish();
}

std::optional<BlockSpan> FindBlock(const BlockScan& scan, std::string_view tag,
                                   const std::u16string& shown_hosts_path) {
  std::optional<BlockSpan> span;
  if (const std::optional<std::u16string> problem = ProblemOf(scan, tag, span)) {
    throw EBlockMarkers(u"Block \"" + Shown(tag) + u"\" of \"" + shown_hosts_path +
                        u"\" cannot be edited: " + *problem + u"; nothing was written");
  }
  return span;
}

namespace {

// The block of an entry list (BlockLinesOfList) and then the hash of its lines (BlockHash), made
// on another thread while the HOSTS file is read, or on this one at once where no thread can be
// started.
class ListBlockAhead {
 public:
  ListBlockAhead(TextBytes list, std::u16string shown_path)
      : list_(std::move(list)),
        shown_path_(std::move(shown_path)),
        block_ahead_(block_.get_future()) {
    try {
      digits_ahead_ = std::async(std::launch::async, [this] { return MakeBlockAndHash(); });
    } catch (const std::system_error&) {
      digits_ = MakeBlockAndHash();
    }
  }
  // The thread works on this object, which stays where it is. Its future waits for the thread when
  // it goes, which is before the block it hashes: a ListBlockAhead lives shorter than its block.
  ListBlockAhead(const ListBlockAhead&) = delete;
  ListBlockAhead& operator=(const ListBlockAhead&) = delete;

  // The block, once; raises what BlockLinesOfList raises, as often as it is asked.
  std::unique_ptr<const BlockLines> TakeBlock() {
    if (failure_) std::rethrow_exception(failure_);
    try {
      return block_ahead_.get();
    } catch (...) {
      failure_ = std::current_exception();
      throw;
    }
  }
  // The hash of the lines of the block that TakeBlock took.
  const std::string& Digits() {
    if (!digits_) digits_ = digits_ahead_.get();
    return *digits_;
  }

 private:
  std::string MakeBlockAndHash() {
    const std::vector<std::string_view>* lines = nullptr;
    try {
      std::unique_ptr<const BlockLines> block = BlockLinesOfList(std::move(list_), shown_path_);
      lines = &block->Lines();
      block_.set_value(std::move(block));
    } catch (...) {
      block_.set_exception(std::current_exception());
      return {};
    }
    return HashOf(*lines);
  }
  static std::string HashOf(const std::vector<std::string_view>& lines) {
    BlockHash hash;
    for (const std::string_view line : lines) hash.AddLine(line);
    return hash.Digits();
  }

  TextBytes list_;
  std::u16string shown_path_;
  std::promise<std::unique_ptr<const BlockLines>> block_;
  std::future<std::unique_ptr<const BlockLines>> block_ahead_;
  std::exception_ptr failure_;  // of TakeBlock
  std::future<std::string> digits_ahead_;
  std::optional<std::string> digits_;
};

// One walk of SyncBlock over `hosts`, with the block `block` that `list` made: finds the first
// mappings of its names into `first_mappings`, fresh for the walk.
BlockOutcome SyncBlockLines(const std::string& tag_bytes, const BlockLines& block,
                            ListBlockAhead& list, const TextBytes& hosts, HostsBefore before,
                            EditTarget& target, size_t piece_bytes, FirstMappings& first_mappings) {
  // One walk scans for the blocks and finds where each name of the list is mapped first; then the
  // write keeps the lines around the block in runs.
  const std::string_view text = hosts.Text();
  const std::vector<std::string_view>& lines = block.Lines();
  BlockScanner scanner;
  EntryRecognizer recognizer(hosts);
  // Where the lines that the scan keeps start, by line number: every line that the write below
  // goes to (a marker, the first line of a section owned to the end) is one of them. A section's
  // first line is kept when the line two after it tells it: the last three lines that may be
  // markers wait in `recent` (a file may hold tens of thousands of comment lines, none of them
  // kept).
  std::vector<std::pair<size_t, size_t>> hash_lines;
  std::array<std::pair<size_t, size_t>, 3> recent{};
  size_t kept = 0;
  // The lines of one piece of the text that the walk must see: those that may be markers, and
  // those that may map a name of the list (every line of other than plain bytes, and a plain line
  // where a word is a name of the list, with the numbers of such words). The look at a piece,
  // which may run on another thread, finds them; the walk below takes them in order. A piece may
  // hold thousands, and several pieces wait: a noted line is kept small.
  struct NotedLine {
    size_t start = 0, end = 0;
    size_t line_number = 0;  // in its piece, from 1
    // Of a plain line, its names found in the index, in its piece's `names`; while the piece is
    // looked at, its words that may be names, in the look's words.
    size_t names_begin = 0;
    uint8_t name_count = 0;  // at most kNamesReadPerLine
    bool may_be_marker = false, plain = false;
  };
  struct NotedPiece {
    std::vector<NotedLine> lines;
    std::vector<FirstMappings::FoundName> names;
    size_t line_count = 0;
    bool breaks_crlf = true;  // every line of the piece with a break ends in CR LF
  };
  const auto look = [&](size_t begin, size_t end) {
    NotedPiece looked;
    std::vector<FirstMappings::LookedWord> words;
    for (size_t start = begin; start < end;) {
      bool plain = false;
      const size_t line_end = PlainLineEnd(text, start, plain);
      const std::string_view line = text.substr(start, line_end - start);
      ++looked.line_count;
      // The write keeps runs of such lines without a look at them of its own; the text's last line
      // may end without a break.
      if (line_end != text.size() && text.substr(line_end, 2) != kCrLf) {
        looked.breaks_crlf = false;
      }
      const bool may_be_marker = MayBeMarker(line);
      const size_t words_begin = words.size();
      if (plain) first_mappings.LookPlainLine(line, words);
      const auto word_count = static_cast<uint8_t>(words.size() - words_begin);
      if (may_be_marker || !plain || word_count != 0) {
        looked.lines.push_back(
            {start, line_end, looked.line_count, words_begin, word_count, may_be_marker, plain});
      }
      start = NextLineStart(text, line_end);
    }
    // The words are looked up together, so that the index is asked ahead of each. What waits for
    // the walk is kept small, as several pieces may wait: of a plain line only the names found,
    // and no plain line that holds none and is no marker.
    first_mappings.FindWords(words);
    const auto found = [](const FirstMappings::LookedWord& word) {
      return word.number != HostNameIndex::kNone;
    };
    NotedPiece piece;
    piece.line_count = looked.line_count;
    piece.breaks_crlf = looked.breaks_crlf;
    piece.names.reserve(static_cast<size_t>(std::count_if(words.begin(), words.end(), found)));
    for (NotedLine& noted : looked.lines) {
      const size_t names_begin = piece.names.size();
      for (size_t i = noted.names_begin; i != noted.names_begin + noted.name_count; ++i) {
        if (found(words[i])) piece.names.push_back({words[i].number, words[i].ipv6});
      }
      noted.names_begin = names_begin;
      noted.name_count = static_cast<uint8_t>(piece.names.size() - names_begin);
    }
    std::erase_if(looked.lines, [](const NotedLine& noted) {
      return noted.plain && !noted.may_be_marker && noted.name_count == 0;
    });
    piece.lines.assign(looked.lines.begin(), looked.lines.end());
    return piece;
  };
  // The line before the one that starts at `start` (> 0), and where it starts.
  const auto line_before = [&](size_t start) {
    const size_t end = LineEndBefore(text, start);
    const size_t line_start = LineStart(text, end);
    return std::make_pair(text.substr(line_start, end - line_start), line_start);
  };
  size_t lines_before = 0;  // of the pieces walked
  bool breaks_crlf = true;  // of the pieces walked
  const auto walk = [&](const NotedPiece& piece) {
    for (const NotedLine& noted : piece.lines) {
      const size_t line_number = lines_before + noted.line_number;
      const std::string_view line = text.substr(noted.start, noted.end - noted.start);
      if (noted.may_be_marker) {
        // The lines before, which may lie in the piece before, are found only where they tell
        // something: tens of thousands of comment lines are no rule line.
        std::pair<std::string_view, size_t> previous, second_previous;
        if (BlockScanner::LooksAtLinesBefore(line)) {
          if (noted.start != 0) previous = line_before(noted.start);
          if (previous.second != 0) second_previous = line_before(previous.second);
        }
        scanner.AddMayBeMarker(line_number, line, previous.first, second_previous.first);
        recent = {recent[1], recent[2], {line_number, noted.start}};
        if (scanner.KeptLines() != kept) {
          kept = scanner.KeptLines();
          for (const auto& hash_line : recent) {
            if (hash_line.first != 0 &&
                (hash_lines.empty() || hash_line.first > hash_lines.back().first)) {
              hash_lines.push_back(hash_line);
            }
          }
        }
      }
      if (!noted.plain) {
        first_mappings.Add(line_number, line, recognizer);
      } else if (noted.name_count != 0) {
        first_mappings.AddPlain(line_number, line,
                                std::span(piece.names).subspan(noted.names_begin, noted.name_count),
                                recognizer);
      }
    }
    lines_before += piece.line_count;
    breaks_crlf = breaks_crlf && piece.breaks_crlf;
  };
  LookInPieces(text, piece_bytes, look, walk);
  scanner.EndAt(lines_before);
  const BlockScan scan = scanner.Finish();
  const std::optional<BlockSpan> span = FindBlock(scan, tag_bytes, HostsFullPath());

  BlockOutcome outcome;
  outcome.tag = span ? std::string(span->tag) : tag_bytes;
  outcome.begin_line = span ? span->begin_line : scan.new_block_line;
  outcome.end_line = outcome.begin_line + lines.size() + 1;
  const std::string begin_marker = BeginMarkerLine(outcome.tag, list.Digits());
  const std::string end_marker = EndMarkerLine(outcome.tag);

  // The edit keeps a protected HOSTS file protected: the new file carries its whole set.
  LineEdits& output = target.Begin(hosts, before, ProtectedTarget::kReplaceKeepingAttributes);
  const auto add_block = [&] {
    output.Add({begin_marker});
    for (const std::string_view line : lines) output.Add({line});
    output.Add({end_marker});
    outcome.added = lines.size();
  };
  // The start of line `line_number`, one of `hash_lines` or the one after the last.
  const auto start_of = [&](size_t line_number) {
    if (line_number > scan.line_count) return text.size();
    const auto found = std::lower_bound(hash_lines.begin(), hash_lines.end(),
                                        std::make_pair(line_number, size_t{0}));
    return found->second;
  };
  // The lines before and after the block are kept in two runs, not walked again one by one.
  const auto keep_lines = [&](size_t from, size_t to) {
    if (to <= from) return;
    const std::string_view run = text.substr(from, to - from);
    if (breaks_crlf && run.ends_with(kCrLf)) {
      output.KeepCrLfLines(run);
    } else {
      output.KeepLines(run);
    }
  };
  if (!span) {
    const size_t at = start_of(scan.new_block_line);
    keep_lines(0, at);
    add_block();
    keep_lines(at, text.size());
  } else {
    size_t pos = start_of(span->begin_line);
    keep_lines(0, pos);
    std::vector<std::string_view> old_lines;
    BlockHash old_hash;
    for (size_t line_number = span->begin_line; line_number <= span->end_line; ++line_number) {
      const size_t end = LineEnd(text, pos);
      const std::string_view line = text.substr(pos, end - pos);
      pos = NextLineStart(text, end);
      if (line_number == span->begin_line) {
        KeepOrReplace(line, begin_marker, output);
      } else if (line_number < span->end_line) {
        old_lines.push_back(line);
        old_hash.AddLine(line);
      } else {
        ReplaceBlockLines(old_lines, lines, output, outcome);
        outcome.edited_by_hand = old_hash.Digits() != span->hash;
        KeepOrReplace(line, end_marker, output);
      }
    }
    keep_lines(pos, text.size());
  }
  target.Finish();
  return outcome;
}

// One walk of UntagBlock over `hosts`.
BlockOutcome UntagBlockLines(const std::string& tag_bytes, const TextBytes& hosts,
                             HostsBefore before, EditTarget& target) {
  const std::optional<BlockSpan> span = FindBlock(ScanBlocks(hosts), tag_bytes, HostsFullPath());
  BlockOutcome outcome;
  outcome.tag = span ? std::string(span->tag) : tag_bytes;
  // Without a block nothing is written, not even a file of another form in the written form.
  if (!span) return outcome;
  LineEdits& output = target.Begin(hosts, before, ProtectedTarget::kReplaceKeepingAttributes);
  size_t line_number = 0;
  BlockHash old_hash;
  ForEachTextLine(hosts, [&](std::string_view line, bool) {
    ++line_number;
    if (line_number < span->begin_line || line_number > span->end_line) {
      output.Keep(line);
      return;
    }
    output.Drop(line);
    if (line_number == span->begin_line || line_number == span->end_line) return;
    old_hash.AddLine(line);
    ++outcome.removed;
  });
  outcome.edited_by_hand = old_hash.Digits() != span->hash;
  target.Finish();
  return outcome;
}

}  // namespace

BlockOutcome SyncBlock(const std::u16string& tag, const std::u16string& list_path,
                       EditTarget& target, size_t piece_bytes) {
  // Read once: standard input cannot be read again for a second walk. The list is checked while
  // the HOSTS file is read.
  std::shared_ptr<ShadowedTexts> texts;
  ListBlockAhead list(ReadBlockList(list_path), ShownListPath(list_path));
  const std::string tag_bytes = ToUtf8(tag);
  BlockOutcome outcome;
  try {
    target.EditHostsFile(HostsMissing::kDefaultText,
                         [&](const TextBytes& hosts, HostsBefore before) {
                           if (!texts) texts = std::make_shared<ShadowedTexts>(list.TakeBlock());
                           texts->first_mappings.emplace(*texts->block);
                           outcome = SyncBlockLines(tag_bytes, *texts->block, list, hosts, before,
                                                    target, piece_bytes, *texts->first_mappings);
                         });
  } catch (...) {
    // A fault of the list comes first, as though it had been checked before the HOSTS file was
    // read.
    if (!texts) texts = std::make_shared<ShadowedTexts>(list.TakeBlock());
    throw;
  }
  if (texts->first_mappings) {
    outcome.shadowed = texts->first_mappings->ShadowedBefore(outcome.begin_line);
    outcome.shadowed_texts = texts;
  }
  return outcome;
}

BlockOutcome UntagBlock(const std::u16string& tag, EditTarget& target) {
  const std::string tag_bytes = ToUtf8(tag);
  BlockOutcome outcome;
  target.EditHostsFile(HostsMissing::kRaise, [&](const TextBytes& hosts, HostsBefore before) {
    outcome = UntagBlockLines(tag_bytes, hosts, before, target);
  });
  return outcome;
}

std::vector<OwnedBlock> ListOwnedBlocks(const TextBytes& hosts) {
  const BlockScan scan = ScanBlocks(hosts);
  std::vector<BlockSpan> spans;
  for (const MarkerLine& line : scan.markers) {
    if (!line.marker || line.marker->kind != BlockMarker::Kind::kBegin) continue;
    std::optional<BlockSpan> span;
    if (!ProblemOf(scan, line.marker->tag, span) && span &&
        span->begin_line == line.line_number) {
      spans.push_back(*span);
    }
  }
  std::vector<OwnedBlock> blocks;
  std::vector<BlockHash> hashes(spans.size());
  for (const BlockSpan& span : spans) {
    blocks.push_back({std::string(span.tag), span.begin_line, span.end_line, 0, false});
  }
  // Blocks do not overlap, and come in file order: one walk, one block at a time.
  const auto block_of = [&](size_t line_number) -> std::optional<size_t> {
    const auto after = std::upper_bound(
        spans.begin(), spans.end(), line_number,
        [](size_t n, const BlockSpan& span) { return n < span.begin_line; });
    if (after == spans.begin()) return std::nullopt;
    const size_t index = static_cast<size_t>(after - spans.begin()) - 1;
    if (line_number <= spans[index].begin_line || line_number >= spans[index].end_line) {
      return std::nullopt;
    }
    return index;
  };
  size_t line_number = 0;
  ForEachTextLine(hosts, [&](std::string_view line, bool) {
    if (const auto index = block_of(++line_number)) hashes[*index].AddLine(line);
  });
  line_number = 0;
  ForEachHostsEntry(
      hosts, [&](std::string_view) { return block_of(++line_number).has_value(); },
      [&](const HostsEntry& entry) { ++blocks[*block_of(entry.line_number)].entries; });
  for (size_t i = 0; i < spans.size(); ++i) {
    blocks[i].edited_by_hand = hashes[i].Digits() != spans[i].hash;
  }
  return blocks;
}

}  // namespace quarnel
