// DuplicateIndex.h: the check's names of each address family, indexed as the walk lists them,
// fetched a few names ahead, and the findings kept in line order meanwhile.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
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
  // Whether the names' hashes are kept, for NumbersOf to look them up elsewhere.
  enum class Hashes { kDropped, kKept };

  // `text` holds every name that is inserted.
  FamilyNames(std::string_view text, size_t expected_names, Hashes hashes)
      : text_(text), index_(text), keeps_hashes_(hashes == Hashes::kKept) {
    index_.Reserve(expected_names);
    first_lines_.reserve(expected_names);
    if (keeps_hashes_) hashes_.reserve(expected_names);
  }

  void Prefetch(uint64_t hash) const { index_.Prefetch(hash); }

  // The number of `name` (whose HostNameIndex::Hash is `hash`), listed on `line_number`: a new
  // one, first listed there, where no equal name was listed before.
  uint32_t Insert(std::string_view name, uint64_t hash, size_t line_number) {
    const uint32_t number = index_.Insert(name, hash);
    if (number == first_lines_.size()) {
      first_lines_.push_back(line_number);
      if (keeps_hashes_) hashes_.push_back(hash);
    }
    return number;
  }

  // The first listing of the name numbered `number`.
  Listing FirstListing(uint32_t number) const {
    return Listing{first_lines_[number], AddressOfLineOf(index_.Name(number))};
  }
  size_t FirstLine(uint32_t number) const { return first_lines_[number]; }
  std::string_view Name(uint32_t number) const { return index_.Name(number); }
  size_t size() const { return index_.size(); }

  // The names of `later` (which keeps its hashes) that this holds too: the number of each in
  // `later` and here, in the order of their numbers in `later`.
  struct SharedName {
    uint32_t later_number;
    uint32_t number;
  };
  std::vector<SharedName> SharedNames(const FamilyNames& later) const;

 private:
  // The address of the entry line that holds `name`, a view into `text_`: the line's first word.
  std::string_view AddressOfLineOf(std::string_view name) const;

  std::string_view text_;
  HostNameIndex index_;
  bool keeps_hashes_;
  // By the names' numbers in `index_`.
  std::vector<size_t, LargePageAllocator<size_t>> first_lines_;
  std::vector<uint64_t, LargePageAllocator<uint64_t>> hashes_;
};

// The words of a duplicate: the line that the resolver uses, and both addresses where they
// differ.
std::string DuplicateWords(std::string_view name, const Listing& earlier, std::string_view address);

// The walk's findings in line order. A name of an entry waits a few names long before it goes
// into its family's index, so that its slot is fetched from memory meanwhile (a large index
// misses the cache at almost every name); the findings of later lines wait behind it.
//
// An index made without `report` takes the lines of a text's later part, walked while another
// index takes the lines before it: it keeps its findings, and each name that it finds listed
// again, until ReportAfter, when the earlier part's names are known.
class DuplicateIndex {
 public:
  DuplicateIndex(const std::function<void(const Finding&)>& report, std::string_view text,
                 size_t expected_names)
      : report_(&report),
        ipv4_names_(text, expected_names, FamilyNames::Hashes::kDropped),
        ipv6_names_(text, 0, FamilyNames::Hashes::kDropped) {}
  DuplicateIndex(std::string_view text, size_t expected_names)
      : ipv4_names_(text, expected_names, FamilyNames::Hashes::kKept),
        ipv6_names_(text, 0, FamilyNames::Hashes::kKept) {}

  // Reports the finding, or keeps it until the names of earlier lines are in their index.
  void Found(size_t line_number, FindingKind kind, std::string words) {
    Finding finding{line_number, kind, std::move(words)};
    if (pending_size_ == 0) {
      Report(std::move(finding));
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

  // For an index made without `report`, once both it and `earlier` are finished: reports what
  // this index kept, as one index would have reported it had it walked the lines of `earlier`
  // (the first `lines_before` lines) first: line numbers counted on from there, and a name that
  // `earlier` holds a duplicate of its first listing there.
  void ReportAfter(const DuplicateIndex& earlier, size_t lines_before,
                   const std::function<void(const Finding&)>& report) const;

 private:
  struct PendingName {
    std::string_view name;
    uint64_t hash = 0;
    size_t line_number = 0;
    std::string_view address;
    FamilyNames* family = nullptr;
  };

  // What an index without `report` keeps, in the order of the findings it would report: a
  // finding, or a name listed again (`finding` of the kind kDuplicate with no words yet).
  struct Kept {
    Finding finding;
    std::string_view name;
    std::string_view address;
    const FamilyNames* family = nullptr;
    uint32_t number = 0;
    bool IsListedAgain() const { return finding.kind == FindingKind::kDuplicate; }
  };

  void Report(Finding finding) {
    if (report_ != nullptr) {
      (*report_)(finding);
    } else {
      kept_.push_back(Kept{std::move(finding), {}, {}});
    }
  }

  void InsertOldest() {
    const PendingName pending = pending_[pending_start_];
    pending_start_ = (pending_start_ + 1) % pending_.size();
    --pending_size_;
    // The findings of this name's line and of earlier lines come before its duplicate.
    ReportWaitingUpTo(pending.line_number);
    const size_t names_before = pending.family->size();
    const uint32_t number = pending.family->Insert(pending.name, pending.hash, pending.line_number);
    if (number != names_before) {
      if (report_ == nullptr) {
        // Listed again even on the same line: a first listing in the earlier lines makes both a
        // duplicate.
        kept_.push_back(Kept{Finding{pending.line_number, FindingKind::kDuplicate, {}},
                             pending.name, pending.address, pending.family, number});
      } else if (pending.family->FirstLine(number) != pending.line_number) {
        (*report_)(Finding{pending.line_number, FindingKind::kDuplicate,
                           DuplicateWords(pending.name, pending.family->FirstListing(number),
                                          pending.address)});
      }
    }
    if (pending_size_ == 0) ReportWaitingUpTo(SIZE_MAX);
  }

  void ReportWaitingUpTo(size_t line_number) {
    while (!waiting_.empty() && waiting_.front().line_number <= line_number) {
      Report(std::move(waiting_.front()));
      waiting_.pop_front();
    }
  }

  const std::function<void(const Finding&)>* report_ = nullptr;
  FamilyNames ipv4_names_, ipv6_names_;
  std::array<PendingName, 16> pending_;
  size_t pending_start_ = 0, pending_size_ = 0;
  std::deque<Finding> waiting_;
  std::vector<Kept> kept_;
};

}  // namespace quarnel
