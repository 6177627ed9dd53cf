// BlockList.cpp: reading and checking the entry list of a block.
#include "hosts/BlockList.h"

#include <algorithm>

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

// A name of an entry of the list, and its line.
struct ListedName {
  std::string_view name;
  size_t line_number = 0;
};

// The first name of `names` (in order) that an earlier one of them equals, and that earlier
// one's line; inserts every name into `index`, which numbers them in order.
struct RepeatedName {
  ListedName repeat;
  size_t first_line = 0;
};
std::optional<RepeatedName> InsertNames(const std::vector<ListedName>& names,
                                        HostNameIndex& index) {
  index.Reserve(names.size());
  std::vector<size_t> first_lines;  // of each number
  first_lines.reserve(names.size());
  std::optional<RepeatedName> repeated;
  InsertAhead(
      index, names.size(), [&](size_t i) { return names[i].name; },
      [&](size_t i, uint32_t number) {
        if (number == first_lines.size()) {
          first_lines.push_back(names[i].line_number);
        } else if (!repeated) {
          repeated = RepeatedName{names[i], first_lines[number]};
        }
      });
  return repeated;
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
  // The lines are read first and their names inserted after, a few names ahead of each other
  // (InsertAhead): so the first fault in the list's order is either the fault of the line where
  // the reading stopped or a name repeated on a line before it.
  std::vector<ListedName> ipv4_names, ipv6_names;
  std::optional<std::u16string> line_fault;
  size_t line_number = 0;
  bool has_entry = false;
  BlockEntry entry;
  for (size_t start = 0; start != text.size() && !line_fault;) {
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
    std::vector<ListedName>& names = entry.family == AddressFamily::kIpv6 ? ipv6_names : ipv4_names;
    if (names.empty()) names.reserve(line_count);
    for (const std::string_view name : entry.names) names.push_back({name, line_number});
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
  std::optional<RepeatedName> repeated = InsertNames(ipv4_names, block->ipv4_names_);
  const std::optional<RepeatedName> ipv6_repeated = InsertNames(ipv6_names, block->ipv6_names_);
  if (ipv6_repeated &&
      (!repeated || ipv6_repeated->repeat.line_number < repeated->repeat.line_number)) {
    repeated = ipv6_repeated;
  }
  if (repeated) {
    throw EEntryList(LineWords(repeated->repeat.line_number, shown_path) + u" maps \"" +
                     FromUtf8Lenient(repeated->repeat.name) + u"\" again, which line " +
                     FromUtf8Lenient(std::to_string(repeated->first_line)) +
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

std::u16string ShownListPath(const std::u16string& path) {
  return path == kStandardInputPath ? u"standard input" : CurrentPlatform().GetFullPath(path);
}

}  // namespace quarnel
