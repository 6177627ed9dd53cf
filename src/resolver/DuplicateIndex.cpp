// DuplicateIndex.cpp: the words of a duplicate, and where its earlier listing's address is.
#include "resolver/DuplicateIndex.h"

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

}  // namespace quarnel
