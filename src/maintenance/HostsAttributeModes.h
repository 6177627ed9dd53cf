// HostsAttributeModes.h: the modes of /attr and the attribute sets they give the HOSTS file.
#pragma once

#include <string>

namespace quarnel {

// Sets the HOSTS file's whole attribute set by `mode`, already lowered: "r" ReadOnly alone, "ra"
// or "ar" ReadOnly and Archive, "a" Archive alone; any other mode sets nothing. Raises
// EFOpenError ("Cannot open file ...") when there is no HOSTS file, and EInOutError ("Cannot set
// the attributes of file ...") when the system refuses the change, each with the system's reason.
void SetHostsAttributes(const std::u16string& mode);

}  // namespace quarnel
