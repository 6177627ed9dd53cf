// HostNameIndex.h: a flat hash index of host names, equal under SameHostName.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace quarnel {

// Numbers distinct host names (views that must outlive the index) 0, 1, 2, ... in the order they
// are first inserted, and finds a name's number in constant time. One open-addressing table of
// numbers: no allocation per name.
class HostNameIndex {
 public:
  static constexpr uint32_t kNone = UINT32_MAX;

  // The number of `name`, a new one when no equal name was inserted before.
  uint32_t Insert(std::string_view name);
  // The number of the name equal to `name`, or kNone.
  uint32_t Find(std::string_view name) const;
  // How many distinct names there are.
  size_t size() const { return names_.size(); }

 private:
  static uint64_t Hash(std::string_view name);
  // The slot that holds `name`'s number, or the empty slot where it would go.
  size_t SlotOf(std::string_view name, uint64_t hash) const;
  void Grow();
  void SetFilterBit(uint64_t hash);
  bool FilterBit(uint64_t hash) const;

  std::vector<std::string_view> names_;
  // Per slot, kNone or a number, and the high half of its name's hash (so that most probes
  // compare no name); the size is a power of two.
  struct Slot {
    uint32_t number = kNone;
    uint32_t tag = 0;
  };
  std::vector<Slot> slots_;
  // One bit per hash value modulo its size (four per slot), set for every name: a name whose bit
  // is clear is absent without a look at the table, which for a large index is a cache miss.
  std::vector<uint64_t> filter_;
};

}  // namespace quarnel
