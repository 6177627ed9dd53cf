// HostsTable.h: the HOSTS file in memory, one row per line.
#pragma once

#include <string>
#include <vector>

#include "hosts/TextLines.h"

namespace quarnel {

// A row whose `host` equals this exactly is left out when the table is saved.
inline constexpr std::u16string_view kRemovalMark = u"#";

struct HostsRow {
  std::u16string text;     // the line as read, without its line break
  std::u16string address;  // an entry's address; empty for any other line
  std::u16string host;     // an entry's first host name; empty for any other line
};

using HostsTable = std::vector<HostsRow>;

// The row for `line`: its address and first host name when it is an entry line.
HostsRow RecognizeLine(std::u16string line);

// The HOSTS file at HostsPath, recognized line by line. Raises what ReadTextLines raises.
HostsTable LoadHostsTable();

// Writes the text of every row not marked for removal, then `appended`, to HostsPath. Raises
// what WriteTextLines raises.
void SaveHostsTable(const HostsTable& table, const Lines& appended = {});

// Marks `row` so that SaveHostsTable leaves it out. (A string is moved in rather than the view
// assigned, which GCC 12 at -O3 misreads as an overlapping copy.)
inline void MarkForRemoval(HostsRow& row) { row.host = std::u16string(kRemovalMark); }

// The line written for an entry: the address, one space and the host name.
std::u16string EntryLine(std::u16string_view address, std::u16string_view host);

}  // namespace quarnel
