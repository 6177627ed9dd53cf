// HostsAttributes.h: reading and setting the HOSTS file's attribute set, through a link.
#pragma once

#include <cstdint>

namespace quarnel {

// The attribute set of the HOSTS file, read from the file that HostsPath leads to where it is a
// symbolic link; kInvalidAttributes when there is no file or the link's target is unknown.
uint32_t ReadHostsAttributes();

// Sets the whole attribute set of the HOSTS file (of the link's target where HostsPath is a
// symbolic link whose target is known). Returns 0, or the Windows error code of the failure.
uint32_t WriteHostsAttributes(uint32_t attributes);

}  // namespace quarnel
