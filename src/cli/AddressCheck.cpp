// AddressCheck.cpp: the argument checks of the command rows.
#include "cli/AddressCheck.h"

#include "hosts/HostsPatterns.h"

namespace quarnel {

bool IsAddress(const std::u16string& argument) {
  const auto matched = AddressPattern().Match(argument);
  // Without the multi-line option "^" holds only at the start of the argument, so a match starts
  // there, and "$" holds at the end or right before one line break that ends the argument, so a
  // match ends at one of those two places. A match shorter than the argument is therefore one
  // that passed only through that allowance: the line break would reach the HOSTS file.
  return matched.has_value() && matched->size() == argument.size();
}

bool IsHostArgument(std::u16string_view argument) {
  return argument.find_first_of(u"\r\n") == std::u16string_view::npos;
}

}  // namespace quarnel
