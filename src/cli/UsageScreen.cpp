// UsageScreen.cpp: the usage text and the wait for Enter.
#include "cli/UsageScreen.h"

#include "cli/CommandLine.h"
#include "cli/Console.h"
#include "cli/Version.h"
#include "hosts/Errors.h"
#include "platform/Platform.h"

namespace quarnel {

const std::vector<std::u16string_view>& HelpLines() {
  static const std::vector<std::u16string_view> lines = {
      u"Command line utility for editing Windows HOSTS file.",
      u"",
      u"Usage :",
      u"",
      u"  /a     : Add single entry.",
      u"  /r     : Remove single entry.",
      u"  /am    : Add multiple entries, reading from text file.",
      u"  /rm    : Remove multiple entries, reading from text file.",
      u"  /b     : Create backup of HOSTS file.",
      u"  /fdns  : Flush Windows DNS Cache.",
      u"  /rip   : Replace IPs in HOSTS file.",
      u"  /res   : Restore HOSTS file to Windows default, or to a previous backup.",
      u"  /attr  : Set attributes for HOSTS file, ReadOnly(/attr r), Archive(/attr a), "
      u"Both(/attr ra).",
      u"  /n     : Preview an edit (/a /r /am /rm /rip /res) as a diff, writing nothing.",
      u"",
      u"Samples :",
      u"",
      u"  quarnel /a 0.0.0.0 ads.example.com",
      u"  quarnel /r ads.example.com",
      u"  quarnel /am \"D:\\HOSTS Entries\\example.txt\"",
      u"  quarnel /rm \"D:\\HOSTS Entries\\example.txt\"",
      u"  quarnel /b \"D:\\HOSTS.BKP\"",
      u"  quarnel /fdns",
      u"  quarnel /rip 0.0.0.0 127.0.0.1",
      u"  quarnel /res",
      u"  quarnel /res \"D:\\HOSTS.BKP\"",
      u"  quarnel /attr r",
      u"  quarnel /n /am \"D:\\HOSTS Entries\\example.txt\"",
  };
  return lines;
}

const std::vector<std::u16string_view>& UsageLines() {
  static const std::vector<std::u16string_view> lines = [] {
    std::vector<std::u16string_view> usage = HelpLines();
    usage.insert(usage.end(), {u"", u"", u"Press any key to continue . . ."});
    return usage;
  }();
  return lines;
}

void ShowUsage() {
  Platform& platform = CurrentPlatform();
  platform.SetConsoleTitle(u"quarnel " + std::u16string(kVersionMajorMinor));
  for (std::u16string_view line : UsageLines()) WriteConsoleLine(line);
  if (const InputResult input = platform.ReadStandardInputLine(); input.error != 0) {
    throw EInOutError::FromCode(input.error);
  }
}

bool IsHelpRequest(std::u16string_view word) {
  const std::u16string lowered = LowerAscii(word);
  return lowered == u"/?" || lowered == u"-?" || lowered == u"/h" || lowered == u"-h" ||
         lowered == u"--help";
}

void ShowHelp() {
  for (std::u16string_view line : HelpLines()) WriteConsoleLine(line);
}

}  // namespace quarnel
