// HostsPatterns.h: the patterns that HOSTS lines and address arguments are read by.
#pragma once

#include "hosts/Pattern.h"

namespace quarnel {

// An entry line: leading white space, an address (as AddressPattern takes it), white space and
// the first host name (anything but "#" and white space).
const Pattern& EntryPattern();

// White space between two characters that "." matches: what separates an entry's fields.
const Pattern& FieldSplitPattern();

// The leading white space and the first word of a line: what /rm takes from a line that is no
// entry.
const Pattern& HostTokenPattern();

// A whole address: colon-separated runs of up to four word characters, or four dotted groups of
// one to three digits (no range is checked), anchored at both ends.
const Pattern& AddressPattern();

}  // namespace quarnel
