// HostsProtection.cpp: the scoped setting for protected HOSTS files.
#include "hosts/HostsProtection.h"

namespace quarnel {
namespace {

ProtectedTarget current_protection = ProtectedTarget::kRefuse;

}  // namespace

ProtectedTarget HostsProtection() { return current_protection; }

KeepHostsProtection::KeepHostsProtection() : previous_(current_protection) {
  current_protection = ProtectedTarget::kReplaceKeepingAttributes;
}

KeepHostsProtection::~KeepHostsProtection() { current_protection = previous_; }

}  // namespace quarnel
