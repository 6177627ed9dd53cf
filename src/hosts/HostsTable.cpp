// HostsTable.cpp: loading and saving the HOSTS file's bytes.
#include "hosts/HostsTable.h"

#include "hosts/DefaultHosts.h"
#include "hosts/FileBytes.h"
#include "hosts/HostsPath.h"
#include "hosts/HostsProtection.h"
#include "hosts/SingleEntryEdits.h"

namespace quarnel {

TextBytes LoadHostsText() { return ReadTextBytes(HostsPath()); }

// Only a file or path reported as not found yields the default text; HostsFileExists throws on
// other attribute errors.
TextBytes LoadHostsTextOrDefault() {
  if (!HostsFileExists()) return DecodeTextBytes(EncodeTextLines(DefaultHostsText()));
  return LoadHostsText();
}

// HostsProtection is read at this call, so a KeepHostsProtection must still be alive here.
void SaveHostsText(BytePieces pieces) { WriteFileBytes(HostsPath(), pieces, HostsProtection()); }

}  // namespace quarnel
