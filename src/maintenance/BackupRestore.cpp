// BackupRestore.cpp: the HOSTS file copied line by line to a backup file and back.
#include "maintenance/BackupRestore.h"

#include "hosts/DefaultHosts.h"
#include "hosts/HostsPath.h"
#include "hosts/TextLines.h"
#include "maintenance/BackupDirectory.h"

namespace quarnel {

void BackupHosts(const std::u16string& path) {
  // Read first: a HOSTS file that cannot be read must leave no directory behind. The source is
  // closed before the target is created, so both may name one file.
  const Lines lines = ReadTextLines(HostsPath());
  CreateBackupDirectory(BackupDirectoryPart(path));
  WriteTextLines(path, lines);
}

void RestoreHosts(const std::u16string& path) {
  if (path.empty()) {
    WriteDefaultHosts();
    return;
  }
  const Lines lines = ReadTextLines(path);
  WriteTextLines(HostsPath(), lines);
}

}  // namespace quarnel
