// DuplicateIndex.cpp: the words of a duplicate, where its earlier listing's address is, and the
// findings of a text's later part put after those of the part before it.
#include "resolver/DuplicateIndex.h"

#include <algorithm>
#include <array>

#include "files/LineBreaks.h"
#include "hosts/EntryNames.h"

namespace quarnel {

// Recovers an earlier listing's address by going back from the name to the start of its line, so
// that the index need not store it, and words the finding from it.
std::string_view FamilyNames::AddressOfLineOf(std::string_view name) const {
  // The offset has meaning only while `name` is a view into `text_`, not a copy. The loops below
  // test no end: the address and the blank before the name stop them.
  size_t pos = LineStart(text_, static_cast<size_t>(name.data() - text_.data()));
  while (IsEntryBlank(text_[pos])) ++pos;
  const size_t begin = pos;
  while (!IsEntryBlank(text_[pos])) ++pos;
  return text_.substr(begin, pos - begin);
}

std::vector<FamilyNames::SharedName> FamilyNames::SharedNames(const FamilyNames& later) const {
  std::vector<SharedName> shared;
  if (size() == 0) return shared;
  // A batch of names at a time, each step over the whole batch before the next: what a step
  // reads was asked for by the step before it, a batch of names ago.
  constexpr uint32_t kBatch = 32;
  std::array<HostNameIndex::Lookup, kBatch> lookups;
  for (uint32_t first = 0; first < later.size(); first += kBatch) {
    const uint32_t count = std::min<uint32_t>(kBatch, static_cast<uint32_t>(later.size() - first));
    for (uint32_t i = 0; i < count; ++i) lookups[i] = index_.LookHashed(later.hashes_[first + i]);
    for (uint32_t i = 0; i < count; ++i) index_.Sift(lookups[i]);
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t number = index_.Find(later.Name(first + i), lookups[i]);
      if (number != HostNameIndex::kNone) shared.push_back({first + i, number});
    }
  }
  return shared;
}

std::string DuplicateWords(std::string_view name, const Listing& earlier,
                           std::string_view address) {
  std::string words =
      std::string(name) + ": Windows uses line " + std::to_string(earlier.line_number);
  // Compares parsed values, not spellings: ::1 and 0:0:0:0:0:0:0:1 count as one address.
  if (ParseIpAddress(earlier.address) == ParseIpAddress(address)) {
    return words + " and never reaches this one";
  }
  return words + " (" + std::string(earlier.address) + ") and never reaches this one (" +
         std::string(address) + ")";
}

void DuplicateIndex::ReportAfter(const DuplicateIndex& earlier, size_t lines_before,
                                 const std::function<void(const Finding&)>& report) const {
  // Per family, the names here that `earlier` holds too.
  struct Family {
    const FamilyNames* here;
    const FamilyNames* earlier;
    std::vector<FamilyNames::SharedName> shared;
    // The number in `earlier` of the name numbered `number` here, or HostNameIndex::kNone.
    uint32_t EarlierNumber(uint32_t number) const {
      const auto found = std::lower_bound(
          shared.begin(), shared.end(), number,
          [](const FamilyNames::SharedName& name, uint32_t value) {
            return name.later_number < value;
          });
      return found != shared.end() && found->later_number == number ? found->number
                                                                    : HostNameIndex::kNone;
    }
  };
  const std::array<Family, 2> families = {
      Family{&ipv4_names_, &earlier.ipv4_names_, earlier.ipv4_names_.SharedNames(ipv4_names_)},
      Family{&ipv6_names_, &earlier.ipv6_names_, earlier.ipv6_names_.SharedNames(ipv6_names_)}};
  const auto family_of = [&](const FamilyNames* names) -> const Family& {
    return names == &ipv4_names_ ? families[0] : families[1];
  };
  // The first listings here of the names that the earlier lines list are duplicates too, in line
  // order and each line's in the order of its names (a line lists names of one family).
  struct FirstListed {
    size_t line_number;
    std::string_view name;
    const Family* family;
    FamilyNames::SharedName numbers;
  };
  std::vector<FirstListed> first_listed;
  for (const Family& family : families) {
    for (const FamilyNames::SharedName& shared : family.shared) {
      first_listed.push_back({family.here->FirstLine(shared.later_number),
                              family.here->Name(shared.later_number), &family, shared});
    }
  }
  std::sort(first_listed.begin(), first_listed.end(),
            [](const FirstListed& a, const FirstListed& b) {
              if (a.line_number != b.line_number) return a.line_number < b.line_number;
              return std::less<const char*>()(a.name.data(), b.name.data());
            });
  size_t next = 0;
  // Reports the first listings before line `line_number`, and on it those before `name` where
  // it is given.
  const auto report_first_listed_before = [&](size_t line_number, const char* name) {
    for (; next < first_listed.size(); ++next) {
      const FirstListed& listed = first_listed[next];
      const bool before =
          listed.line_number < line_number ||
          (listed.line_number == line_number && name != nullptr &&
           std::less<const char*>()(listed.name.data(), name));
      if (!before) return;
      const Family& family = *listed.family;
      report(Finding{lines_before + listed.line_number, FindingKind::kDuplicate,
                     DuplicateWords(listed.name, family.earlier->FirstListing(listed.numbers.number),
                                    family.here->FirstListing(listed.numbers.later_number).address)});
    }
  };
  for (const Kept& kept : kept_) {
    const size_t line_number = kept.finding.line_number;
    if (!kept.IsListedAgain()) {
      report_first_listed_before(line_number, nullptr);
      report(Finding{lines_before + line_number, kept.finding.kind, kept.finding.words});
      continue;
    }
    report_first_listed_before(line_number, kept.name.data());
    const Family& family = family_of(kept.family);
    Listing first;
    if (const uint32_t number = family.EarlierNumber(kept.number);
        number != HostNameIndex::kNone) {
      first = family.earlier->FirstListing(number);
    } else if (family.here->FirstLine(kept.number) != line_number) {
      first = family.here->FirstListing(kept.number);
      first.line_number += lines_before;
    } else {
      continue;  // listed again on the line that lists it first
    }
    report(Finding{lines_before + line_number, FindingKind::kDuplicate,
                   DuplicateWords(kept.name, first, kept.address)});
  }
  report_first_listed_before(SIZE_MAX, nullptr);
}

}  // namespace quarnel
