// BlockList.cpp: reading and checking the entry list of a block.
#include "hosts/BlockList.h"

#include <algorithm>
#include <array>

#include "files/Errors.h"
#include "files/FileBytes.h"
#include "hosts/BlockMarkers.h"
#include "hosts/EntryRecognition.h"
#include "hosts/HostNameIndex.h"
#include "hosts/HostsEntries.h"
#include "platform/Platform.h"
#include "text/Ascii.h"
#include "text/Utf.h"

namespace quarnel {
namespace {

// A byte of a host name: printable ASCII other than "#".
bool IsNameByte(char c) { return c > ' ' && c < '\x7F' && c != '#'; }

std::u16string LineWords(size_t line_number, const std::u16string& shown_path) {
  return u"Line " + FromUtf8Lenient(std::to_string(line_number)) + u" of the entry list \"" +
         shown_path + u"\"";
}

// A name of an entry of the list, its family and its line.
struct ListedName {
  std::string_view name;
  bool ipv6 = false;
  size_t line_number = 0;
};

// Inserts the names of a list into the index of their family in order, each some names after it
// was hashed and its slot asked for, so that the slot is fetched from memory while the names in
// between go in (InsertAhead, as the names come); notes the first name that an earlier one equals.
class ListedNameInserter {
 public:
  ListedNameInserter(HostNameIndex& ipv4_names, HostNameIndex& ipv6_names, size_t most_names)
      : indexes_{&ipv4_names, &ipv6_names}, most_names_(most_names) {}

  void Add(const ListedName& name) {
    HostNameIndex& index = *indexes_[name.ipv6];
    // Room for a name on every line, made once in each family the list maps in (asked for again
    // by the few names that wait before the first goes in, which finds the room made).
    if (index.size() == 0) index.Reserve(most_names_);
    if (added_ - inserted_ == kNamesAhead) InsertNext();
    Waiting& waiting = waiting_[added_++ % kNamesAhead];
    waiting = {name, HostNameIndex::Hash(name.name)};
    index.Prefetch(waiting.hash);
  }
  // Inserts the names that still wait.
  void Flush() {
    while (inserted_ != added_) InsertNext();
  }
  // The first name inserted that an earlier one equals.
  const std::optional<ListedName>& Repeat() const { return repeat_; }

 private:
  static constexpr size_t kNamesAhead = 8;
  struct Waiting {
    ListedName name;
    uint64_t hash = 0;
  };
  void InsertNext() {
    const Waiting& next = waiting_[inserted_++ % kNamesAhead];
    HostNameIndex& index = *indexes_[next.name.ipv6];
    const size_t before = index.size();
    if (index.Insert(next.name.name, next.hash) != before && !repeat_) repeat_ = next.name;
  }

  HostNameIndex* indexes_[2];
  size_t most_names_;
  std::array<Waiting, kNamesAhead> waiting_;
  size_t added_ = 0, inserted_ = 0;
  std::optional<ListedName> repeat_;
};

// The first line of the list `text` whose entry maps a name equal to `name` in its family: for the
// message of a repeat, which is rare, so it is looked for again rather than kept for every name.
size_t FirstLineMapping(std::string_view text, const ListedName& name) {
  BlockEntry entry;
  size_t line_number = 0;
  for (size_t start = 0; start != text.size();) {
    const size_t end = LineEnd(text, start);
    const std::string_view line = text.substr(start, end - start);
    start = NextLineStart(text, end);
    ++line_number;
    if (!ParseBlockEntry(line, entry) || (entry.family == AddressFamily::kIpv6) != name.ipv6) {
      continue;
    }
    for (const std::string_view mapped : entry.names) {
      if (SameHostName(mapped, name.name)) return line_number;
    }
  }
  return 0;
}

}  // namespace

bool IsCommentLine(std::string_view line) {
  size_t pos = 0;
  while (pos < line.size() && IsPlainBlank(line[pos])) ++pos;
  return pos < line.size() && line[pos] == '#';
}

std::optional<BlockEntry> ParseBlockEntry(std::string_view line) {
  BlockEntry entry;
  if (!ParseBlockEntry(line, entry)) return std::nullopt;
  return entry;
}

bool ParseBlockEntry(std::string_view line, BlockEntry& entry) {
  size_t pos = 0;
  while (pos < line.size() && IsPlainBlank(line[pos])) ++pos;
  const size_t address_start = pos;
  while (pos < line.size() && !IsPlainBlank(line[pos])) ++pos;
  entry.address = line.substr(address_start, pos - address_start);
  entry.names.clear();
  entry.comment.reset();
  const std::optional<IpAddress> address = ParseIpAddress(entry.address);
  // An IPv6 address written with an IPv4 tail is no entry to the edits' pattern.
  if (!address || (address->family == AddressFamily::kIpv6 &&
                   entry.address.find('.') != std::string_view::npos)) {
    return false;
  }
  entry.family = address->family;
  for (;;) {
    const size_t blanks = pos;
    while (pos < line.size() && IsPlainBlank(line[pos])) ++pos;
    if (pos == line.size()) break;
    if (line[pos] == '#') {
      entry.comment = line.substr(pos);
      break;
    }
    // A name follows blanks, and the address is followed by at least one.
    if (pos == blanks) return false;
    const size_t name_start = pos;
    while (pos < line.size() && IsNameByte(line[pos])) ++pos;
    if (pos == name_start) return false;
    entry.names.push_back(line.substr(name_start, pos - name_start));
    if (pos < line.size() && line[pos] == '#') {
      entry.comment = line.substr(pos);
      break;
    }
    if (pos < line.size() && !IsPlainBlank(line[pos])) return false;
  }
  return !entry.names.empty();
}

BlockLines::BlockLines(TextBytes list)
    : list_(std::move(list)), ipv4_names_(list_.Text()), ipv6_names_(list_.Text()) {}

std::unique_ptr<const BlockLines> BlockLinesOfList(TextBytes list,
                                                   const std::u16string& shown_path) {
  std::unique_ptr<BlockLines> block(new BlockLines(std::move(list)));
  const std::string_view text = block->list_.Text();
  const size_t line_count = static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
  block->lines_.reserve(line_count);
  // The reading stops at the first fault: a line's, or a name that an earlier line maps, which
  // is told once the names before it went in, a few names after its line was read.
  ListedNameInserter names(block->ipv4_names_, block->ipv6_names_, line_count);
  std::optional<std::u16string> line_fault;
  size_t line_number = 0;
  bool has_entry = false;
  BlockEntry entry;
  for (size_t start = 0; start != text.size() && !line_fault && !names.Repeat();) {
    const size_t end = LineEnd(text, start);
    const std::string_view line = text.substr(start, end - start);
    start = NextLineStart(text, end);
    ++line_number;
    size_t pos = 0;
    while (pos < line.size() && IsPlainBlank(line[pos])) ++pos;
    if (pos == line.size()) continue;
    // A marker and a near-marker are comment lines, whose first byte other than a blank is "#".
    if (line[pos] == '#') {
      if (ParseBlockMarker(line) || ParseNearMarker(line)) {
        line_fault = LineWords(line_number, shown_path) +
                     u" is a block marker; a list holds entries and comments only";
      } else {
        block->lines_.push_back(line);
      }
      continue;
    }
    if (block->list_.HoldsUnpaired(line) || !ParseBlockEntry(line, entry)) {
      line_fault = LineWords(line_number, shown_path) +
                   u" is neither an entry that Windows reads, a comment nor a blank line";
      continue;
    }
    const bool ipv6 = entry.family == AddressFamily::kIpv6;
    for (const std::string_view name : entry.names) names.Add({name, ipv6, line_number});
    has_entry = true;
    if (entry.names.size() <= kNamesReadPerLine) {
      block->lines_.push_back(line);
      continue;
    }
    for (size_t first = 0; first < entry.names.size(); first += kNamesReadPerLine) {
      std::string split(entry.address);
      const size_t last = std::min(entry.names.size(), first + kNamesReadPerLine);
      for (size_t i = first; i < last; ++i) split.append(" ").append(entry.names[i]);
      if (first == 0 && entry.comment) split.append(" ").append(*entry.comment);
      block->lines_.push_back(block->split_lines_.emplace_back(std::move(split)));
    }
  }
  names.Flush();
  if (const std::optional<ListedName>& repeat = names.Repeat()) {
    throw EEntryList(LineWords(repeat->line_number, shown_path) + u" maps \"" +
                     FromUtf8Lenient(repeat->name) + u"\" again, which line " +
                     FromUtf8Lenient(std::to_string(FirstLineMapping(text, *repeat))) +
                     u" maps already; Windows would never read it");
  }
  if (line_fault) throw EEntryList(*line_fault);
  if (!has_entry) {
    throw EEntryList(u"The entry list \"" + shown_path +
                     u"\" holds no entry; /untag removes a block");
  }
  return block;
}

TextBytes ReadBlockList(const std::u16string& path) {
  if (path != kStandardInputPath) return ReadTextBytes(path);
  ByteBuffer bytes;
  const FileResult result = CurrentPlatform().ReadStandardInput(bytes);
  if (!result.ok()) {
    throw EInOutError(u"Cannot read standard input. " + SystemReason(result.error));
  }
  return DecodeTextBytes(std::move(bytes), ShownListPath(path));
}

// "-" is kept from GetFullPath, which would treat it as a file name.
std::u16string ShownListPath(const std::u16string& path) {
  return path == kStandardInputPath ? u"standard input" : CurrentPlatform().GetFullPath(path);
}

}  // namespace quarnel
