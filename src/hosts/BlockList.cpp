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

// The lines of `entry` as a block holds them: the line itself, or, past the names the resolver
// reads, lines of at most that many names.
void AppendEntryLines(std::string_view line, const BlockEntry& entry,
                      std::vector<std::string>& lines) {
  if (entry.names.size() <= kNamesReadPerLine) {
    lines.emplace_back(line);
    return;
  }
  for (size_t first = 0; first < entry.names.size(); first += kNamesReadPerLine) {
    std::string split(entry.address);
    const size_t end = std::min(entry.names.size(), first + kNamesReadPerLine);
    for (size_t i = first; i < end; ++i) split.append(" ").append(entry.names[i]);
    if (first == 0 && entry.comment) split.append(" ").append(*entry.comment);
    lines.push_back(std::move(split));
  }
}

}  // namespace

bool IsCommentLine(std::string_view line) {
  size_t pos = 0;
  while (pos < line.size() && IsPlainBlank(line[pos])) ++pos;
  return pos < line.size() && line[pos] == '#';
}

std::optional<BlockEntry> ParseBlockEntry(std::string_view line) {
  size_t pos = 0;
  while (pos < line.size() && IsPlainBlank(line[pos])) ++pos;
  const size_t address_start = pos;
  while (pos < line.size() && !IsPlainBlank(line[pos])) ++pos;
  BlockEntry entry;
  entry.address = line.substr(address_start, pos - address_start);
  const std::optional<IpAddress> address = ParseIpAddress(entry.address);
  // An IPv6 address written with an IPv4 tail is no entry to the edits' pattern.
  if (!address || (address->family == AddressFamily::kIpv6 &&
                   entry.address.find('.') != std::string_view::npos)) {
    return std::nullopt;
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
    if (pos == blanks) return std::nullopt;
    const size_t name_start = pos;
    while (pos < line.size() && IsNameByte(line[pos])) ++pos;
    if (pos == name_start) return std::nullopt;
    entry.names.push_back(line.substr(name_start, pos - name_start));
    if (pos < line.size() && line[pos] == '#') {
      entry.comment = line.substr(pos);
      break;
    }
    if (pos < line.size() && !IsPlainBlank(line[pos])) return std::nullopt;
  }
  if (entry.names.empty()) return std::nullopt;
  return entry;
}

std::vector<std::string> BlockLinesOfList(const TextBytes& list, const std::u16string& shown_path) {
  std::vector<std::string> lines;
  const std::string_view text = list.Text();
  const size_t line_count = static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
  lines.reserve(line_count);
  // The first line of each name in each address family: an index of the names (views of
  // `list`) per family, and the line of each number.
  HostNameIndex ipv4_names, ipv6_names;
  std::vector<size_t> ipv4_first_lines, ipv6_first_lines;
  size_t line_number = 0;
  bool has_entry = false;
  ForEachTextLine(list, [&](std::string_view line, bool unpaired) {
    ++line_number;
    size_t pos = 0;
    while (pos < line.size() && IsPlainBlank(line[pos])) ++pos;
    if (pos == line.size()) return;
    if (ParseBlockMarker(line) || ParseNearMarker(line)) {
      throw EEntryList(LineWords(line_number, shown_path) +
                       u" is a block marker; a list holds entries and comments only");
    }
    if (IsCommentLine(line)) {
      lines.emplace_back(line);
      return;
    }
    const std::optional<BlockEntry> entry = unpaired ? std::nullopt : ParseBlockEntry(line);
    if (!entry) {
      throw EEntryList(LineWords(line_number, shown_path) +
                       u" is neither an entry that Windows reads, a comment nor a blank line");
    }
    const bool ipv6 = entry->family == AddressFamily::kIpv6;
    HostNameIndex& names = ipv6 ? ipv6_names : ipv4_names;
    std::vector<size_t>& first_lines = ipv6 ? ipv6_first_lines : ipv4_first_lines;
    // Room for a name on every line of the list, made once in each family the list maps in.
    if (names.size() == 0) names.Reserve(line_count);
    for (const std::string_view name : entry->names) {
      const uint32_t number = names.Insert(name);
      if (number == first_lines.size()) {
        first_lines.push_back(line_number);
      } else {
        throw EEntryList(LineWords(line_number, shown_path) + u" maps \"" +
                         FromUtf8Lenient(name) + u"\" again, which line " +
                         FromUtf8Lenient(std::to_string(first_lines[number])) +
                         u" maps already; Windows would never read it");
      }
    }
    has_entry = true;
    AppendEntryLines(line, *entry, lines);
  });
  if (!has_entry) {
    throw EEntryList(u"The entry list \"" + shown_path +
                     u"\" holds no entry; /untag removes a block");
  }
  return lines;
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
