// HostsPath.cpp: where the HOSTS file lives.
#include "hosts/HostsPath.h"

#include "platform/Platform.h"

namespace quarnel {
namespace {
std::u16string g_hosts_path;
}  // namespace

const std::u16string& HostsPath() { return g_hosts_path; }

void SetHostsPathFromEnvironment() {
  // No separator is added or removed where the two meet.
  g_hosts_path = CurrentPlatform().GetEnvironmentVariable(u"WINDIR").value_or(u"") +
                 u"\\System32\\drivers\\etc\\hosts";
}

void SetHostsPath(std::u16string path) { g_hosts_path = std::move(path); }

}  // namespace quarnel
