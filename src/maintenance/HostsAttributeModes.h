// HostsAttributeModes.h: the modes of /attr and the attribute sets they give the HOSTS file.
#pragma once

#include <string>

namespace quarnel {

// Sets the HOSTS file's whole attribute set by `mode`, already lowered: "r" ReadOnly alone, "ra"
// or "ar" ReadOnly and Archive, "a" Archive alone; any other mode sets nothing. Raises nothing: a
// missing file or a refused change goes unreported.
void SetHostsAttributes(const std::u16string& mode);

}  // namespace quarnel
