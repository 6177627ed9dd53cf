// AttributeGuard.cpp: the Archive-only step of /res.
#include "cli/AttributeGuard.h"

#include "maintenance/HostsAttributes.h"
#include "platform/Platform.h"

namespace quarnel {

void SetHostsArchiveOnly() { WriteHostsAttributes(kAttributeArchive); }

}  // namespace quarnel
