// HostsText.cpp: loading and saving the HOSTS file's bytes.
#include "hosts/HostsText.h"

#include "hosts/DefaultHosts.h"
#include "hosts/Errors.h"
#include "hosts/FileBytes.h"
#include "hosts/HostsPath.h"
#include "hosts/HostsProtection.h"
#include "platform/Platform.h"

namespace quarnel {

bool HostsFileExists() {
  uint32_t error = 0;
  const std::u16string& path = HostsPath();
  const uint32_t attributes = CurrentPlatform().GetAttributes(path, &error);
  if (attributes != kInvalidAttributes) {
    // A directory is no absent file: reading it fails as reading it always does.
    return true;
  }
  if (error == kErrorFileNotFound || error == kErrorPathNotFound) return false;
  // Anything else (no access to the folder, a failing disk) says nothing about the file: the
  // run ends before it could overwrite the file with the default text.
  throw EFOpenError(FileErrorMessage(u"Cannot open file", path, error));
}

TextBytes LoadHostsText() { return ReadTextBytes(HostsPath()); }

TextBytes LoadHostsTextOrDefault() {
  if (!HostsFileExists()) return DecodeTextBytes(std::string(DefaultHostsText()));
  return LoadHostsText();
}

void SaveHostsText(BytePieces pieces) { WriteFileBytes(HostsPath(), pieces, HostsProtection()); }

}  // namespace quarnel
