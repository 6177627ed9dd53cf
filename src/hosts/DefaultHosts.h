// DefaultHosts.h: the Windows default HOSTS text and the operation that writes it.
#pragma once

#include "hosts/TextLines.h"

namespace quarnel {

// The 21 lines of the default HOSTS file; none of them is an entry line.
const Lines& DefaultHostsText();

// Creates the file at HostsPath anew with DefaultHostsText. Raises what WriteTextLines raises.
void WriteDefaultHosts();

}  // namespace quarnel
