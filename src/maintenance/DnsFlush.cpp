// DnsFlush.cpp: the DNS cache flush through the system's ipconfig.
#include "maintenance/DnsFlush.h"

#include <string>

#include "platform/Platform.h"

namespace quarnel {
namespace {

constexpr uint32_t kPauseAfterStarting = 500;

// The command line with ipconfig named by its full path: an elevated program that ran a bare
// "ipconfig" would also run a planted ipconfig.exe from the current directory.
std::u16string FlushCommandLine(std::u16string system_directory) {
  std::u16string program = std::move(system_directory) + u"\\ipconfig.exe";
  if (program.find_first_of(u" \t") != std::u16string::npos) program = u"\"" + program + u"\"";
  return program + u" /flushdns";
}

}  // namespace

void FlushDnsCache() {
  Platform& platform = CurrentPlatform();
  platform.StartHidden(FlushCommandLine(platform.GetSystemDirectory()));
  platform.Sleep(kPauseAfterStarting);
}

}  // namespace quarnel
