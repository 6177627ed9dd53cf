// EntryFileEdits.cpp: AddEntriesFromFile, RemoveEntriesFromFile and what entry-file lines yield.
#include "hosts/EntryFileEdits.h"

#include "hosts/DefaultHosts.h"
#include "hosts/HostRowIndex.h"
#include "hosts/HostsTable.h"
#include "hosts/SingleEntryEdits.h"
#include "hosts/TextLines.h"

namespace quarnel {

const Pattern& HostTokenPattern() {
  static const Pattern pattern(u"^\\s*[^#\\s]+");
  return pattern;
}

std::optional<ParsedEntry> EntryFilePair(std::u16string_view line) { return RecognizeEntry(line); }

std::optional<std::u16string> EntryFileHostName(std::u16string_view line) {
  // An entry line never falls through to the first word, even when it cannot be taken apart.
  if (const auto matched = EntryPattern().Match(line)) {
    auto entry = ParseEntry(*matched);
    if (!entry) return std::nullopt;
    return std::move(entry->host);
  }
  const auto token = HostTokenPattern().Match(line);
  if (!token) return std::nullopt;
  // A word of control characters alone trims to nothing; an empty name would match every
  // non-entry row, so it is no name at all.
  const std::u16string_view name = TrimControls(*token);
  if (name.empty()) return std::nullopt;
  return std::u16string(name);
}

bool IsNotListed(std::u16string_view host, const HostNameSet& listed) {
  return host.empty() || listed.count(FoldHostName(host)) == 0;
}

void AddEntriesFromFile(const std::u16string& path) {
  if (!HostsFileExists()) WriteDefaultHosts();
  HostsTable table = LoadHostsTable();
  const Lines entry_lines = ReadTextLines(path);
  HostRowIndex index(table);
  Lines pending;
  for (const std::u16string& line : entry_lines) {
    const std::optional<ParsedEntry> pair = EntryFilePair(line);
    if (!pair) continue;
    const size_t first = index.FirstRow(pair->host);
    if (first == HostRowIndex::kNoRow) {
      // Pending names are never looked up: a name listed twice is appended twice.
      pending.push_back(EntryLine(pair->address, pair->host));
      continue;
    }
    // The first row keeps its host, so a later pair of the name finds and rewrites it again.
    table[first].text = EntryLine(pair->address, pair->host);
    for (size_t row = index.NextRow(first); row != HostRowIndex::kNoRow; row = index.NextRow(row)) {
      MarkForRemoval(table[row]);
    }
    // Marked rows match no later pair; unlinking them keeps the whole pass linear.
    index.UnlinkLaterRows(first);
  }
  SaveHostsTable(table, pending);
}

void RemoveEntriesFromFile(const std::u16string& path) {
  HostNameSet listed;
  for (const std::u16string& line : ReadTextLines(path)) {
    if (auto name = EntryFileHostName(line)) listed.insert(FoldHostName(*name));
  }
  HostsTable table = LoadHostsTable();
  for (HostsRow& row : table) {
    if (!IsNotListed(row.host, listed)) MarkForRemoval(row);
  }
  SaveHostsTable(table);
}

}  // namespace quarnel
