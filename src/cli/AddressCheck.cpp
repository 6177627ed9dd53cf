// AddressCheck.cpp: AddressPattern.
#include "cli/AddressCheck.h"

#include "hosts/Pattern.h"

namespace quarnel {

bool IsAddress(const std::u16string& argument) {
  // Compiled per check: it runs at most twice a run.
  const Pattern address_pattern(
      u"(^(\\w{0,4}:\\w{0,4})+$)|(^\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}$)");
  return address_pattern.Match(argument).has_value();
}

}  // namespace quarnel
