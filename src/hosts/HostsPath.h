// HostsPath.h: the full path of the HOSTS file, set once at the start of a run.
#pragma once

#include <string>

namespace quarnel {

// The HOSTS file's path that every operation reads.
const std::u16string& HostsPath();

// HostsPath as messages, answers and the diff name it: made full by Platform::GetFullPath.
std::u16string HostsFullPath();

// Sets HostsPath to "hosts" in the folder where the system's resolver reads it, where an
// administrator moved it (Platform::GetResolverDataFolder); otherwise to the value of WINDIR
// followed by "\System32\drivers\etc\hosts", a missing or empty WINDIR giving the path on the
// root of the current drive.
void SetHostsPathFromEnvironment();

// Sets HostsPath to `path` (tests).
void SetHostsPath(std::u16string path);

}  // namespace quarnel
