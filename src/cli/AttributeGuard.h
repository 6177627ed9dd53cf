// AttributeGuard.h: the HOSTS file's attributes lifted for an edit and put back after it.
#pragma once

#include <cstdint>

namespace quarnel {

// Saves the HOSTS file's attribute set and sets Archive alone, so that a ReadOnly, Hidden or
// System file can be rewritten; puts the saved set back when it goes out of scope, also after a
// failed edit, so a protected file never stays unprotected.
class AttributeGuard {
 public:
  AttributeGuard();
  ~AttributeGuard();
  AttributeGuard(const AttributeGuard&) = delete;
  AttributeGuard& operator=(const AttributeGuard&) = delete;

 private:
  uint32_t saved_;
};

// Sets the HOSTS file's attributes to Archive alone, nothing read before or put back after.
void SetHostsArchiveOnly();

}  // namespace quarnel
