// HostRowIndex.cpp: building and searching the host-name index of a HostsTable.
#include "hosts/HostRowIndex.h"

#include "hosts/EntryRecognition.h"

namespace quarnel {

HostRowIndex::HostRowIndex(const HostsTable& table) : next_row_(table.size(), kNoRow) {
  first_row_.reserve(table.size());
  // Walking backwards, each row pushes itself in front of the later rows of its name, so the
  // chains end up in file order.
  for (size_t row = table.size(); row-- > 0;) {
    const std::u16string& host = table[row].host;
    if (host.empty() || host == kRemovalMark) continue;
    auto [found, inserted] = first_row_.try_emplace(FoldHostName(host), row);
    if (!inserted) {
      next_row_[row] = found->second;
      found->second = row;
    }
  }
}

size_t HostRowIndex::FirstRow(std::u16string_view host) const {
  if (host.empty()) return kNoRow;
  const auto found = first_row_.find(FoldHostName(host));
  return found == first_row_.end() ? kNoRow : found->second;
}

}  // namespace quarnel
