// AddressReplacement.h: pointing every entry of one address at another.
#pragma once

#include <string>

#include "hosts/EditTarget.h"

namespace quarnel {

// Replaces the address of every entry whose address is exactly `old_address` (letter case
// included) with `new_address`; the rest of such a line (leading white space, the separator,
// every host name, a comment) stays byte for byte, and no line is dropped or added. Raises the
// file errors of FileBytes and TextBytes; a missing HOSTS file is an EFOpenError.
void ReplaceAddress(const std::u16string& old_address, const std::u16string& new_address);
// ReplaceAddress told to `target`: written, or shown.
void ReplaceAddress(const std::u16string& old_address, const std::u16string& new_address,
                    EditTarget& target);

}  // namespace quarnel
