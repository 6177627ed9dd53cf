// BackupRestore.h: copying the HOSTS file to a backup file and back.
#pragma once

#include <string>

#include "hosts/EditTarget.h"

namespace quarnel {

// Writes the lines of the HOSTS file to the file at `path`, creating the missing directories of
// its directory part first (after a pause of 500 ms; failures there are left to show as the
// write's error). Raises EFOpenError or EEncodingError when the HOSTS file cannot be read, and
// EFCreateError when the backup file cannot be created; the read comes first, so a failed read
// creates nothing.
void BackupHosts(const std::u16string& path);

// Sets the HOSTS file's attributes to Archive alone (a failure there goes unreported), then writes
// the lines of the file at `path` to the HOSTS file, or the default HOSTS text when `path` is
// empty; a HOSTS file that is still protected is refused. Raises EFOpenError or EEncodingError for the source, EFCreateError for the HOSTS file;
// no directory is created for it.
void RestoreHosts(const std::u16string& path);
// RestoreHosts told to `target`: written, or shown (which leaves the attributes). The edit walks
// the HOSTS file as it is, read leniently, keeps the lines that it shares with the new text at
// its start and end, and drops and adds the rest; where the HOSTS file cannot be read, it walks
// the new text and has nothing before it.
void RestoreHosts(const std::u16string& path, EditTarget& target);

}  // namespace quarnel
