// HostsText.cpp: loading and saving the HOSTS file's bytes.
#include "hosts/HostsText.h"

#include "files/Errors.h"
#include "files/FailureCauses.h"
#include "files/FileBytes.h"
#include "hosts/DefaultHosts.h"
#include "hosts/HostsPath.h"
#include "platform/Platform.h"

namespace quarnel {

bool HostsFileExists() {
  uint32_t error = 0;
  const std::u16string& path = HostsPath();
  const uint32_t attributes = CurrentPlatform().GetAttributes(path, &error);
  if (attributes != kInvalidAttributes && (attributes & kAttributeDirectory) != 0) {
    // A directory stands where the default file would be made, which fails as making it does.
    throw EFCreateError(FileErrorMessage(u"Cannot create file", path, kErrorAccessDenied));
  }
  if (attributes != kInvalidAttributes) return true;
  if (error == kErrorFileNotFound || error == kErrorPathNotFound) return false;
  // Anything else (no access to the folder, a failing disk) says nothing about the file: the
  // run ends before it could overwrite the file with the default text.
  ThrowFileError(EFOpenError(FileErrorMessage(u"Cannot open file", path, error)), path,
                 FileResult{error, FileStep::kOpen});
}

TextBytes LoadHostsText(FileVersion* version) { return ReadTextBytes(HostsPath(), version); }

TextBytes DefaultHostsTextBytes() { return DecodeTextBytes(std::string(DefaultHostsText())); }

}  // namespace quarnel
