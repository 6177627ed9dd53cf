// AddressReplacement.h: pointing every entry of one address at another.
#pragma once

#include <string>

namespace quarnel {

// Rewrites every entry whose address is exactly `old_address` (letter case included) as
// "<new_address> <its first host name>", in place; no row is dropped or added. Raises the file
// errors of TextLines; a missing HOSTS file is an EFOpenError.
void ReplaceAddress(const std::u16string& old_address, const std::u16string& new_address);

}  // namespace quarnel
