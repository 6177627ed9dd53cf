// HostsAttributeModes.cpp: the modes of /attr.
#include "maintenance/HostsAttributeModes.h"

#include <optional>

#include "maintenance/HostsAttributes.h"
#include "platform/Platform.h"

namespace quarnel {
namespace {

std::optional<uint32_t> AttributesOfMode(const std::u16string& mode) {
  if (mode == u"r") return kAttributeReadOnly;
  if (mode == u"ra" || mode == u"ar") return kAttributeReadOnly | kAttributeArchive;
  if (mode == u"a") return kAttributeArchive;
  return std::nullopt;
}

}  // namespace

void SetHostsAttributes(const std::u16string& mode) {
  if (const auto attributes = AttributesOfMode(mode)) WriteHostsAttributes(*attributes);
}

}  // namespace quarnel
