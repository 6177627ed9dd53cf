// DefaultHosts.h: the Windows default HOSTS file and the operation that writes it.
#pragma once

#include <string_view>

namespace quarnel {

// The default HOSTS file as it is written: 21 lines of UTF-8, CR LF after every line. None of
// them is an entry line.
std::string_view DefaultHostsText();

// Creates the file at HostsPath anew with DefaultHostsText, where there is still none: a file that
// another program has made since it was found missing stays as it is. Raises what WriteFileBytes
// raises.
void WriteDefaultHosts();

}  // namespace quarnel
