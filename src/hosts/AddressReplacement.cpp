// AddressReplacement.cpp: ReplaceAddress.
#include "hosts/AddressReplacement.h"

#include "hosts/HostsTable.h"

namespace quarnel {

void ReplaceAddress(const std::u16string& old_address, const std::u16string& new_address) {
  HostsTable table = LoadHostsTable();
  for (HostsRow& row : table) {
    // Non-entry rows have an empty address, which no old address may stand for.
    if (!row.address.empty() && row.address == old_address) {
      row.text = EntryLine(new_address, row.host);
    }
  }
  SaveHostsTable(table);
}

}  // namespace quarnel
