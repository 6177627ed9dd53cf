// HostsAttributes.cpp: the HOSTS file's attributes, following a symbolic link.
#include "maintenance/HostsAttributes.h"

#include "hosts/HostsPath.h"
#include "platform/Platform.h"

namespace quarnel {

uint32_t ReadHostsAttributes() {
  Platform& platform = CurrentPlatform();
  const uint32_t attributes = platform.GetAttributes(HostsPath());
  // GetAttributes describes the link itself, so the reparse bit means that the set of the file
  // behind it takes a second lookup; a plain file's set, or the failure value, goes back as it is.
  if (attributes == kInvalidAttributes || (attributes & kAttributeReparsePoint) == 0) {
    return attributes;
  }
  const auto target = platform.GetLinkTarget(HostsPath());
  return target ? platform.GetAttributes(*target) : kInvalidAttributes;
}

uint32_t WriteHostsAttributes(uint32_t attributes) {
  Platform& platform = CurrentPlatform();
  const uint32_t current = platform.GetAttributes(HostsPath());
  if (current != kInvalidAttributes && (current & kAttributeReparsePoint) != 0) {
    // Where the target is unknown, the call falls through to HostsPath itself, and the caller gets
    // that attempt's result.
    if (const auto target = platform.GetLinkTarget(HostsPath())) {
      return platform.SetAttributes(*target, attributes);
    }
  }
  return platform.SetAttributes(HostsPath(), attributes);
}

}  // namespace quarnel
