// HostsAttributeModes.cpp: the modes of /attr.
#include "maintenance/HostsAttributeModes.h"

#include <optional>

#include "files/Errors.h"
#include "files/FailureCauses.h"
#include "files/FileBytes.h"
#include "hosts/HostsPath.h"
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
  const auto attributes = AttributesOfMode(mode);
  // Attributes that are as asked already are left alone: nothing changes on the file.
  if (!attributes || ReadHostsAttributes() == *attributes) return;
  const uint32_t error = WriteHostsAttributes(*attributes);
  if (error == 0) return;
  // A script that protects the file must learn that it did not.
  if (error == kErrorFileNotFound || error == kErrorPathNotFound) {
    ThrowFileError(EFOpenError(FileErrorMessage(u"Cannot open file", HostsPath(), error)),
                   HostsPath(), FileResult{error, FileStep::kOpen});
  }
  ThrowFileError(
      EInOutError(FileErrorMessage(u"Cannot set the attributes of file", HostsPath(), error)),
      HostsPath(), FileResult{error, FileStep::kAttributes});
}

}  // namespace quarnel
