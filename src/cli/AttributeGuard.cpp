// AttributeGuard.cpp: saving and restoring the HOSTS attributes around an edit.
#include "cli/AttributeGuard.h"

#include "maintenance/HostsAttributes.h"
#include "platform/Platform.h"

namespace quarnel {

AttributeGuard::AttributeGuard() : saved_(ReadHostsAttributes()) { SetHostsArchiveOnly(); }

AttributeGuard::~AttributeGuard() {
  // A file that did not exist before keeps the attributes it was created with.
  if (saved_ != kInvalidAttributes) WriteHostsAttributes(saved_);
}

void SetHostsArchiveOnly() { WriteHostsAttributes(kAttributeArchive); }

}  // namespace quarnel
