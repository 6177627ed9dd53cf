// DuplicateIndex.h: the check's names of each address family, indexed as the walk lists them,
// fetched a few names ahead, and the findings kept in line order meanwhile.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/HostNameIndex.h"
#include "hosts/IpAddress.h"
#include "resolver/HostsCheck.h"

namespace quarnel {

// Where a name was listed first, in one address family: the line that the resolver uses for it.
struct Listing {
  size_t line_number;
  std::string_view address;
};

// The names of one address family that earlier lines listed, each with its first listing. Per
// name it keeps the view that the index holds and a line number, and finds the address from the
// view when it is asked for: a million names take memory that the system must hand out page by
// page, which costs more than the walk.
class FamilyNames {
 public:
  // `text` holds every name that is inserted.
  FamilyNames(std::string_view text, size_t expected_names) : text_(text) {
    index_.Reserve(expected_names);
    first_lines_.reserve(expected_names);
  }

  void Prefetch(uint64_t hash) const { index_.Prefetch(hash); }

  // The first listing of `name` (whose HostNameIndex::Hash is `hash`), or nothing when it is new
  // (and is now listed on `line_number`) or was listed on this very line before.
  std::optional<Listing> Earlier(std::string_view name, uint64_t hash, size_t line_number) {
    const uint32_t number = index_.Insert(name, hash);
    if (number == first_lines_.size()) {
      first_lines_.push_back(line_number);
      return std::nullopt;
    }
    if (first_lines_[number] == line_number) return std::nullopt;
    return Listing{first_lines_[number], AddressOfLineOf(index_.Name(number))};
  }

 private:
  // The address of the entry line that holds `name`, a view into `text_`: the line's first word.
  std::string_view AddressOfLineOf(std::string_view name) const;

  std::string_view text_;
  HostNameIndex index_;
  std::vector<size_t, LargePageAllocator<size_t>>
      first_lines_;  // by the names' numbers in `index_`
};

// The words of a duplicate: the line that the resolver uses, and both addresses where they
// differ.
std::string DuplicateWords(std::string_view name, const Listing& earlier, std::string_view address);

// The walk's findings in line order. A name of an entry waits a few names long before it goes
// into its family's index, so that its slot is fetched from memory meanwhile (a large index
// misses the cache at almost every name); the findings of later lines wait behind it.
class DuplicateIndex {
 public:
  DuplicateIndex(const std::function<void(const Finding&)>& report, std::string_view text,
                 size_t expected_names)
      : report_(report), ipv4_names_(text, expected_names), ipv6_names_(text, 0) {}

  // Reports the finding, or keeps it until the names of earlier lines are in their index.
  void Found(size_t line_number, FindingKind kind, std::string words) {
    Finding finding{line_number, kind, std::move(words)};
    if (pending_size_ == 0) {
      report_(finding);
    } else {
      waiting_.push_back(std::move(finding));
    }
  }

  // Takes the host name `name` of an entry of `value`'s family on `line_number`.
  void Listed(std::string_view name, size_t line_number, std::string_view address,
              const IpAddress& value) {
    if (pending_size_ == pending_.size()) InsertOldest();
    FamilyNames& family = value.family == AddressFamily::kIpv4 ? ipv4_names_ : ipv6_names_;
    const uint64_t hash = HostNameIndex::Hash(name);
    family.Prefetch(hash);
    pending_[(pending_start_ + pending_size_++) % pending_.size()] = {name, hash, line_number,
                                                                      address, &family};
  }

  // Inserts the names that wait and reports every finding left.
  void Finish() {
    while (pending_size_ > 0) InsertOldest();
    ReportWaitingUpTo(SIZE_MAX);
  }

 private:
  struct PendingName {
    std::string_view name;
    uint64_t hash = 0;
    size_t line_number = 0;
    std::string_view address;
    FamilyNames* family = nullptr;
  };

  void InsertOldest() {
    const PendingName pending = pending_[pending_start_];
    pending_start_ = (pending_start_ + 1) % pending_.size();
    --pending_size_;
    // The findings of this name's line and of earlier lines come before its duplicate.
    ReportWaitingUpTo(pending.line_number);
    const auto earlier = pending.family->Earlier(pending.name, pending.hash, pending.line_number);
    if (earlier) {
      report_(Finding{pending.line_number, FindingKind::kDuplicate,
                      DuplicateWords(pending.name, *earlier, pending.address)});
    }
    if (pending_size_ == 0) ReportWaitingUpTo(SIZE_MAX);
  }

  void ReportWaitingUpTo(size_t line_number) {
    while (!waiting_.empty() && waiting_.front().line_number <= line_number) {
      report_(waiting_.front());
      waiting_.pop_front();
    }
  }

  const std::function<void(const Finding&)>& report_;
  FamilyNames ipv4_names_, ipv6_names_;
  std::array<PendingName, 16> pending_;
  size_t pending_start_ = 0, pending_size_ = 0;
  std::deque<Finding> waiting_;
};

}  // namespace quarnel
