// HostsProtection.h: whether a rewrite of the HOSTS file may replace a protected one.
#pragma once

#include "platform/Platform.h"

namespace quarnel {

// How SaveHostsText treats a HOSTS file with ReadOnly, Hidden or System: refused, unless a
// KeepHostsProtection is alive.
ProtectedTarget HostsProtection();

// While it lives, SaveHostsText replaces a protected HOSTS file, and the new file carries the
// old one's whole attribute set from the moment it takes its place.
class KeepHostsProtection {
 public:
  KeepHostsProtection();
  ~KeepHostsProtection();
  KeepHostsProtection(const KeepHostsProtection&) = delete;
  KeepHostsProtection& operator=(const KeepHostsProtection&) = delete;

 private:
  ProtectedTarget previous_;
};

}  // namespace quarnel
