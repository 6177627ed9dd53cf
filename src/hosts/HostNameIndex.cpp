// HostNameIndex.cpp: linear probing over a table at most three quarters full.
#include "hosts/HostNameIndex.h"

#include "hosts/EntryRecognition.h"
#include "text/Ascii.h"
#include "text/EightBytes.h"

namespace quarnel {

namespace {

// The last one to eight bytes of `name` (not empty) as one word, read with loads of fixed size,
// which the processor forwards from memory where a copy of a varying size would stall it: the
// eight bytes that end the name where it has eight, else two overlapping four-byte halves or
// three single bytes. Two names of one size give the same word only where they have the same
// bytes.
uint64_t LastWordOf(std::string_view name) {
  const char* const end = name.data() + name.size();
  if (name.size() >= 8) return LoadEightBytes(end - 8);
  if (name.size() >= 4) {
    return LoadBytes(name.data(), 4) | (LoadBytes(end - 4, 4) << 32);
  }
  return LoadBytes(name.data(), 1) | (LoadBytes(name.data() + name.size() / 2, 1) << 8) |
         (LoadBytes(end - 1, 1) << 16);
}

}  // namespace

uint64_t HostNameIndex::Hash(std::string_view name) {
  // Eight bytes at a time, with a to z folded to A to Z as SameHostName compares them; the size
  // goes in first, so that the last word may overlap the ones before it.
  uint64_t hash = 0x9E3779B97F4A7C15ULL ^ name.size();
  const auto mix = [&hash](uint64_t word) {
    hash = (hash ^ UpperAsciiWord(word)) * 0xFF51AFD7ED558CCDULL;
    hash ^= hash >> 32;
  };
  size_t pos = 0;
  for (; name.size() - pos > 8; pos += 8) mix(LoadEightBytes(name.data() + pos));
  if (!name.empty()) mix(LastWordOf(name));
  // Mixed so that the low bits (the slot) and the high half (the tag) both depend on every byte.
  hash ^= hash >> 29;
  hash *= 0xBF58476D1CE4E5B9ULL;
  return hash ^ (hash >> 32);
}

HostNameIndex::HostNameIndex(std::string_view text)
    : text_(text.size() <= UINT32_MAX ? text.data() : nullptr) {}

void HostNameIndex::Append(std::string_view name) {
  if (text_ == nullptr) {
    names_.push_back(name);
  } else {
    spans_.push_back({static_cast<uint32_t>(name.data() - text_),
                      static_cast<uint32_t>(name.size())});
  }
}

size_t HostNameIndex::SlotOf(std::string_view name, uint64_t hash) const {
  const size_t mask = slots_.size() - 1;
  const auto tag = static_cast<uint32_t>(hash >> 32);
  for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    const Slot& probe = slots_[slot];
    if (probe.number == kNone) return slot;
    if (probe.tag == tag && SameHostName(Name(probe.number), name)) return slot;
  }
}

// The filter takes a word from the middle of the hash, apart from the slot's and the tag's bits,
// and two bits of that word from the bits below it: two bits of one word cost one fetch, and let
// about half as many absent names through as one bit would.
namespace {
uint64_t FilterBits(uint64_t hash) {
  return (uint64_t{1} << ((hash >> 8) & 63)) | (uint64_t{1} << ((hash >> 14) & 63));
}
}  // namespace

void HostNameIndex::SetFilterBit(uint64_t hash) {
  filter_[(hash >> 20) & (filter_.size() - 1)] |= FilterBits(hash);
}

bool HostNameIndex::FilterBit(uint64_t hash) const {
  const uint64_t bits = FilterBits(hash);
  return (filter_[(hash >> 20) & (filter_.size() - 1)] & bits) == bits;
}

void HostNameIndex::Rehash(size_t slots) {
  slots_.assign(slots, Slot{});
  filter_.assign(slots_.size() * 4 / 64, 0);
  for (uint32_t number = 0; number < size(); ++number) {
    const std::string_view name = Name(number);
    const uint64_t hash = Hash(name);
    slots_[SlotOf(name, hash)] = {number, static_cast<uint32_t>(hash >> 32)};
    SetFilterBit(hash);
  }
}

void HostNameIndex::Reserve(size_t names) {
  size_t slots = slots_.empty() ? 64 : slots_.size();
  while (names * 4 > slots * 3) slots *= 2;
  if (slots != slots_.size()) Rehash(slots);
  if (text_ == nullptr) {
    names_.reserve(names);
  } else {
    spans_.reserve(names);
  }
}

uint32_t HostNameIndex::Insert(std::string_view name, uint64_t hash) {
  // At most three quarters full: a probe then passes a few slots (eight to a cache line), and a
  // table often takes half the memory that one kept at most half full would.
  if ((size() + 1) * 4 > slots_.size() * 3) {
    Rehash(slots_.empty() ? 64 : slots_.size() * 2);
  }
  const size_t slot = SlotOf(name, hash);
  if (slots_[slot].number == kNone) {
    slots_[slot] = {static_cast<uint32_t>(size()), static_cast<uint32_t>(hash >> 32)};
    SetFilterBit(hash);
    Append(name);
  }
  return slots_[slot].number;
}

void HostNameIndex::Prefetch(uint64_t hash) const {
  if (slots_.empty()) return;
  __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]);
  __builtin_prefetch(&filter_[(hash >> 20) & (filter_.size() - 1)]);
}

HostNameIndex::Lookup HostNameIndex::Look(std::string_view name) const {
  if (slots_.empty()) return {};
  return LookHashed(Hash(name));
}

HostNameIndex::Lookup HostNameIndex::LookHashed(uint64_t hash) const {
  if (slots_.empty()) return {};
  __builtin_prefetch(&filter_[(hash >> 20) & (filter_.size() - 1)]);
  return {hash, true};
}

void HostNameIndex::Sift(Lookup& lookup) const {
  if (!lookup.may_hold) return;
  lookup.may_hold = FilterBit(lookup.hash);
  if (lookup.may_hold) __builtin_prefetch(&slots_[lookup.hash & (slots_.size() - 1)]);
}

void HostNameIndex::Probe(Lookup& lookup) const {
  if (!lookup.may_hold) return;
  const size_t mask = slots_.size() - 1;
  const auto tag = static_cast<uint32_t>(lookup.hash >> 32);
  for (size_t slot = lookup.hash & mask;; slot = (slot + 1) & mask) {
    const Slot& probe = slots_[slot];
    if (probe.number == kNone) break;
    if (probe.tag == tag) {
      lookup.candidate = probe.number;
      if (text_ == nullptr) {
        __builtin_prefetch(&names_[probe.number]);
      } else {
        __builtin_prefetch(&spans_[probe.number]);
      }
      return;
    }
  }
  // An empty slot before any of the tag's: the name is not in the index.
  lookup.may_hold = false;
}

void HostNameIndex::PrefetchName(uint32_t number) const {
  if (text_ == nullptr) {
    __builtin_prefetch(&names_[number]);
  } else {
    __builtin_prefetch(&spans_[number]);
  }
}

void HostNameIndex::Fetch(const Lookup& lookup) const {
  if (lookup.candidate != kNone) __builtin_prefetch(Name(lookup.candidate).data());
}

uint32_t HostNameIndex::Find(std::string_view name, const Lookup& lookup) const {
  if (!lookup.may_hold) return kNone;
  // Two names whose hashes share the tag are rare: then the probe goes on past the first.
  if (lookup.candidate != kNone && SameHostName(Name(lookup.candidate), name)) {
    return lookup.candidate;
  }
  return slots_[SlotOf(name, lookup.hash)].number;
}

uint32_t HostNameIndex::Find(std::string_view name) const {
  if (slots_.empty()) return kNone;
  const uint64_t hash = Hash(name);
  if (!FilterBit(hash)) return kNone;
  return slots_[SlotOf(name, hash)].number;
}

}  // namespace quarnel
