// HostNameIndex.h: a flat hash index of host names, equal under SameHostName.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/LargePages.h"

namespace quarnel {

// Numbers distinct host names (views that must outlive the index) 0, 1, 2, ... in the order they
// are first inserted, and finds a name's number in constant time. One open-addressing table of
// numbers: no allocation per name.
class HostNameIndex {
 public:
  static constexpr uint32_t kNone = UINT32_MAX;

  HostNameIndex() = default;
  // An index of names that are all views into `text`: each is kept as its offset and size in it,
  // half the memory of a view, where the text is under 4 GiB.
  explicit HostNameIndex(std::string_view text);

  // Makes room for `names` names in all, so that the index grows no more until they are in.
  void Reserve(size_t names);
  // The number of `name`, a new one when no equal name was inserted before.
  uint32_t Insert(std::string_view name) { return Insert(name, Hash(name)); }
  // Insert of `name`, whose Hash is `hash`.
  uint32_t Insert(std::string_view name, uint64_t hash);
  // Asks the processor to fetch the slot and the filter bit of a name whose Hash is `hash`, so
  // that an Insert of it a little later finds them in the cache rather than waiting for memory.
  void Prefetch(uint64_t hash) const;
  // The hash of `name`, the same for names equal under SameHostName.
  static uint64_t Hash(std::string_view name);
  // The number of the name equal to `name`, or kNone.
  uint32_t Find(std::string_view name) const;
  // A look at a name in three steps, each some time after the one before, so that what a step
  // reads from memory was asked for by the step before it: a large index misses the cache on
  // nearly every look. Look hashes the name and asks for its filter bits, Sift reads them and
  // asks for its slot, and Find(name, lookup) reads the slot. Two more steps may come between
  // Sift and Find, for the name that the slot points to, which Find compares: Probe reads the
  // slot and asks for where that name is kept, Fetch reads that and asks for the name's bytes.
  struct Lookup {
    uint64_t hash = 0;
    bool may_hold = false;
    uint32_t candidate = kNone;  // after Probe: the number whose slot holds the hash's tag
  };
  Lookup Look(std::string_view name) const;
  // Look of a name whose Hash is `hash`.
  Lookup LookHashed(uint64_t hash) const;
  void Sift(Lookup& lookup) const;
  void Probe(Lookup& lookup) const;
  void Fetch(const Lookup& lookup) const;
  uint32_t Find(std::string_view name, const Lookup& lookup) const;
  // Asks the processor to fetch where the name numbered `number` is kept, so that a Name of it a
  // little later finds that in the cache: names taken in another order than their numbers' miss
  // it on nearly every one.
  void PrefetchName(uint32_t number) const;
  // The name numbered `number`, as it was first inserted.
  std::string_view Name(uint32_t number) const {
    if (text_ == nullptr) return names_[number];
    return {text_ + spans_[number].offset, spans_[number].size};
  }
  // How many distinct names there are.
  size_t size() const { return text_ == nullptr ? names_.size() : spans_.size(); }

 private:
  // The slot that holds `name`'s number, or the empty slot where it would go.
  size_t SlotOf(std::string_view name, uint64_t hash) const;
  // Moves every name into a table of `slots` slots, a power of two.
  void Rehash(size_t slots);
  void SetFilterBit(uint64_t hash);
  bool FilterBit(uint64_t hash) const;

  // Keeps `name` as the next number's.
  void Append(std::string_view name);

  // The tables of a million names take tens of megabytes: backed by large pages where they can be.
  // The names as views, or as spans of `text_` where one holds them all.
  std::vector<std::string_view, LargePageAllocator<std::string_view>> names_;
  struct Span {
    uint32_t offset;
    uint32_t size;
  };
  std::vector<Span, LargePageAllocator<Span>> spans_;
  const char* text_ = nullptr;
  // Per slot, kNone or a number, and the high half of its name's hash (so that most probes
  // compare no name); the size is a power of two.
  struct Slot {
    uint32_t number = kNone;
    uint32_t tag = 0;
  };
  std::vector<Slot, LargePageAllocator<Slot>> slots_;
  // Four bits per slot, two of one word set for every name: a name whose two bits are not both
  // set is absent without a look at the table, which for a large index is a cache miss.
  std::vector<uint64_t> filter_;
};

// Inserts the names `name_of(0)` to `name_of(count - 1)` into `index` in order, and calls
// `inserted(i, number)` with the number of each. Each name is hashed some names before it goes in
// and its slot asked for, so that the slot is fetched from memory while the names in between go
// in: a large index misses the cache on nearly every insert.
template <typename NameOf, typename Inserted>
void InsertAhead(HostNameIndex& index, size_t count, NameOf name_of, Inserted inserted) {
  constexpr size_t kNamesAhead = 8;
  std::array<uint64_t, kNamesAhead> hashes{};
  const auto hash_ahead = [&](size_t i) {
    hashes[i % kNamesAhead] = HostNameIndex::Hash(name_of(i));
    index.Prefetch(hashes[i % kNamesAhead]);
  };
  for (size_t i = 0; i < count && i < kNamesAhead; ++i) hash_ahead(i);
  for (size_t i = 0; i < count; ++i) {
    const uint64_t hash = hashes[i % kNamesAhead];
    if (i + kNamesAhead < count) hash_ahead(i + kNamesAhead);
    inserted(i, index.Insert(name_of(i), hash));
  }
}

}  // namespace quarnel
