// HostsPath.cpp: where the HOSTS file lives.
#include "hosts/HostsPath.h"

#include <optional>

#include "platform/Platform.h"

namespace quarnel {
namespace {
std::u16string g_hosts_path;
}  // namespace

const std::u16string& HostsPath() { return g_hosts_path; }

std::u16string HostsFullPath() { return CurrentPlatform().GetFullPath(g_hosts_path); }

void SetHostsPathFromEnvironment() {
  Platform& platform = CurrentPlatform();
  // Where an administrator moved the resolver's HOSTS file, that is the file Windows reads.
  if (const std::optional<std::u16string> folder = platform.GetResolverDataFolder()) {
    const bool ends_in_separator = folder->back() == u'\\' || folder->back() == u'/';
    g_hosts_path = *folder + (ends_in_separator ? u"hosts" : u"\\hosts");
    return;
  }
  // No separator is added or removed where the two meet.
  g_hosts_path = platform.GetEnvironmentVariable(u"WINDIR").value_or(u"") +
                 u"\\System32\\drivers\\etc\\hosts";
}

void SetHostsPath(std::u16string path) { g_hosts_path = std::move(path); }

}  // namespace quarnel
