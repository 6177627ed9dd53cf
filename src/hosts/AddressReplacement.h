// AddressReplacement.h: pointing every entry of one address at another.
#pragma once

#include <string>

#include "files/LineEdits.h"
#include "files/TextBytes.h"
#include "hosts/EditTarget.h"
#include "hosts/HostArgument.h"

namespace quarnel {

// Replaces the address of every entry whose address is exactly `old_address` (letter case
// included) with `new_address`; the rest of such a line (leading white space, the separator,
// every host name, a comment) stays byte for byte, and no line is dropped or added. Raises the
// file errors of FileBytes and TextBytes; a missing HOSTS file is an EFOpenError.
void ReplaceAddress(const std::u16string& old_address, const std::u16string& new_address);
// ReplaceAddress told to `target`: written, or shown.
void ReplaceAddress(const std::u16string& old_address, const std::u16string& new_address,
                    EditTarget& target);

// Texts at least this large are looked at by a second thread ahead of the one that writes: the
// look is about half of the work, and a thread costs far less than looking at a megabyte.
constexpr size_t kLookAheadBytes = 1 << 20;

// The walk of ReplaceAddress: hands every line of `hosts` to `output`, in order and in runs
// (LineEdits::ReplaceWords), the address of every entry of `old_address` taken by `new_bytes`.
// From `look_ahead_bytes` on, a second thread looks for the entries a few runs ahead of this one,
// which writes them. Raises what `output` raises.
void ReplaceAddressInLines(const TextBytes& hosts, const HostArgument& old_address,
                           std::string_view new_bytes, LineEdits& output,
                           size_t look_ahead_bytes = kLookAheadBytes);

}  // namespace quarnel
