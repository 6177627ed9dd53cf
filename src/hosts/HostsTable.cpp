// HostsTable.cpp: loading, recognizing and saving the HOSTS file.
#include "hosts/HostsTable.h"

#include "hosts/EntryRecognition.h"
#include "hosts/HostsPath.h"
#include "hosts/HostsProtection.h"

namespace quarnel {

HostsRow RecognizeLine(std::u16string line) {
  HostsRow row;
  if (auto entry = RecognizeEntry(line)) {
    row.address = std::move(entry->address);
    row.host = std::move(entry->host);
  }
  row.text = std::move(line);
  return row;
}

HostsTable LoadHostsTable() {
  Lines lines = ReadTextLines(HostsPath());
  HostsTable table;
  table.reserve(lines.size());
  for (std::u16string& line : lines) table.push_back(RecognizeLine(std::move(line)));
  return table;
}

void SaveHostsTable(const HostsTable& table, const Lines& appended) {
  std::vector<std::u16string_view> lines;
  lines.reserve(table.size() + appended.size());
  for (const HostsRow& row : table) {
    if (row.host != kRemovalMark) lines.push_back(row.text);
  }
  lines.insert(lines.end(), appended.begin(), appended.end());
  WriteTextLines(HostsPath(), lines, HostsProtection());
}

std::u16string EntryLine(std::u16string_view address, std::u16string_view host) {
  std::u16string line;
  line.reserve(address.size() + 1 + host.size());
  line.append(address).append(u" ").append(host);
  return line;
}

}  // namespace quarnel
