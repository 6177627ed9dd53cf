// AttributeGuard.h: the HOSTS file's protection kept through an edit.
#pragma once

#include "hosts/HostsProtection.h"

namespace quarnel {

// Around the edits of /a, /r, /am and /rm: while it lives, the rewrite of a HOSTS file with
// ReadOnly, Hidden or System replaces it (where /rip, /b and /res refuse one), and the new file
// carries the old one's whole attribute set before it takes its place. The attributes are never
// lifted for the edit, so a run stopped at any moment leaves the file with its old or its new
// attributes; a failure to read them or to give them to the new file fails the edit.
class AttributeGuard {
 public:
  AttributeGuard() = default;

 private:
  KeepHostsProtection keep_;
};

// Sets the HOSTS file's attributes to Archive alone, nothing read before or put back after; a
// failure goes unreported and the command goes on.
void SetHostsArchiveOnly();

}  // namespace quarnel
