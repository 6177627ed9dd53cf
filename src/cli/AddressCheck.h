// AddressCheck.h: the test that an address argument looks like an IPv4 or IPv6 address.
#pragma once

#include <string>

namespace quarnel {

// Whether `argument` is, as a whole, colon-separated groups of up to four word characters or
// four dotted groups of one to three digits. No range is checked.
bool IsAddress(const std::u16string& argument);

}  // namespace quarnel
