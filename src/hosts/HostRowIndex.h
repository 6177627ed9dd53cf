// HostRowIndex.h: the entry rows of a HostsTable, found by their first host name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "hosts/HostsTable.h"

namespace quarnel {

// Finds the entry rows whose host equals a name under SameHostName in constant time, first row
// first, so that an edit over many names costs time linear in rows plus names. Rows are
// positions in the table that the index was built from; rows without a host are not indexed.
class HostRowIndex {
 public:
  static constexpr size_t kNoRow = SIZE_MAX;

  explicit HostRowIndex(const HostsTable& table);

  // The first row whose host is `host`, or kNoRow.
  size_t FirstRow(std::u16string_view host) const;
  // The next row after `row` with the same host, or kNoRow.
  size_t NextRow(size_t row) const { return next_row_[row]; }
  // Unlinks every row after `row` with its host, so that NextRow(row) is kNoRow from now on.
  void UnlinkLaterRows(size_t row) { next_row_[row] = kNoRow; }

 private:
  std::unordered_map<std::u16string, size_t> first_row_;  // keyed by FoldHostName
  std::vector<size_t> next_row_;
};

}  // namespace quarnel
