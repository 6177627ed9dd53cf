// HostNameIndex.cpp: linear probing over a table at most half full.
#include "hosts/HostNameIndex.h"

#include "hosts/EntryRecognition.h"

namespace quarnel {

uint64_t HostNameIndex::Hash(std::string_view name) {
  // FNV-1a over the bytes with a to z folded to A to Z, as SameHostNameBytes compares them.
  uint64_t hash = 0xCBF29CE484222325ULL;
  for (char byte : name) {
    const char folded = byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - 0x20) : byte;
    hash = (hash ^ static_cast<uint8_t>(folded)) * 0x100000001B3ULL;
  }
  return hash ^ (hash >> 29);
}

size_t HostNameIndex::SlotOf(std::string_view name, uint64_t hash) const {
  const size_t mask = slots_.size() - 1;
  for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    const uint32_t number = slots_[slot];
    if (number == kNone || SameHostNameBytes(names_[number], name)) return slot;
  }
}

void HostNameIndex::Grow() {
  std::vector<uint32_t> slots(slots_.empty() ? 64 : slots_.size() * 2, kNone);
  slots_.swap(slots);
  for (uint32_t number = 0; number < names_.size(); ++number) {
    slots_[SlotOf(names_[number], Hash(names_[number]))] = number;
  }
}

uint32_t HostNameIndex::Insert(std::string_view name) {
  if ((names_.size() + 1) * 2 > slots_.size()) Grow();
  const size_t slot = SlotOf(name, Hash(name));
  if (slots_[slot] == kNone) {
    slots_[slot] = static_cast<uint32_t>(names_.size());
    names_.push_back(name);
  }
  return slots_[slot];
}

uint32_t HostNameIndex::Find(std::string_view name) const {
  if (slots_.empty()) return kNone;
  return slots_[SlotOf(name, Hash(name))];
}

}  // namespace quarnel
