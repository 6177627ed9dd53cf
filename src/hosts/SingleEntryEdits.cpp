// SingleEntryEdits.cpp: AddEntry and RemoveEntry.
#include "hosts/SingleEntryEdits.h"

#include "hosts/DefaultHosts.h"
#include "hosts/EntryRecognition.h"
#include "hosts/HostsPath.h"
#include "hosts/HostsTable.h"
#include "platform/Platform.h"

namespace quarnel {

bool HostsFileExists() {
  const uint32_t attributes = CurrentPlatform().GetAttributes(HostsPath());
  return attributes != kInvalidAttributes && (attributes & kAttributeDirectory) == 0;
}

void AddEntry(const std::u16string& address, const std::u16string& host) {
  if (!HostsFileExists()) WriteDefaultHosts();
  HostsTable table = LoadHostsTable();
  bool placed = false;
  for (HostsRow& row : table) {
    if (row.host.empty() || !SameHostName(row.host, host)) continue;
    if (!placed) {
      // The row keeps its host, so it is written; only its text changes.
      row.text = EntryLine(address, host);
      placed = true;
    } else {
      MarkForRemoval(row);
    }
  }
  if (placed) {
    SaveHostsTable(table);
  } else {
    SaveHostsTable(table, {EntryLine(address, host)});
  }
}

void RemoveEntry(const std::u16string& host) {
  HostsTable table = LoadHostsTable();
  for (HostsRow& row : table) {
    if (!row.host.empty() && SameHostName(row.host, host)) MarkForRemoval(row);
  }
  SaveHostsTable(table);
}

}  // namespace quarnel
