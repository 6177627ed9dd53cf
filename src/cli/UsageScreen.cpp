// UsageScreen.cpp: the usage text and the wait for Enter.
#include "cli/UsageScreen.h"

#include "cli/CommandLine.h"
#include "cli/CommandTable.h"
#include "cli/Console.h"
#include "cli/Version.h"
#include "files/Errors.h"
#include "hosts/HostsPath.h"
#include "platform/Platform.h"
#include "text/Ascii.h"

namespace quarnel {
namespace {

// The usage screen above its prompt.
const std::vector<std::u16string_view>& ScreenLines() {
  // Built on the first call and kept for the rest of the run, so the reference returned stays
  // valid. The views point at string literals, which never go away; text composed at run time must
  // not be added here. The /attr line is two adjacent literals that form one element, so a comma
  // between them would make two lines of it.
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
  };
  return lines;
}

// The lines of /? that do not depend on the run: the usage screen without its prompt, then
// what lies beyond it.
const std::vector<std::u16string_view>& FixedHelpLines() {
  // The lambda runs once, on the first call, and its result is kept for later calls.
  static const std::vector<std::u16string_view> lines = [] {
    // A copy, because the help lines are appended to it and the shared usage screen must stay as
    // it is.
    std::vector<std::u16string_view> help = ScreenLines();
    // The heading "Command lines :" and its empty line must stay last, since HelpLines appends the
    // shapes of the command table directly after them.
    help.insert(
        help.end(),
        {
            u"",
            u"Questions (read only; exit code 0: yes, 3: no; add /json for JSON) :",
            u"",
            u"  /q     : Show the entry lines of a host name.",
            u"  /l     : List host names and addresses, all or those matching a mask (* ?).",
            u"  /check : Check the HOSTS file, or a file given, as Windows reads it.",
            u"",
            u"  quarnel /q app.example.com",
            u"  quarnel /l *.example.com",
            u"  quarnel /check /json",
            u"  quarnel /check \"D:\\HOSTS Entries\\example.txt\"",
            u"",
            u"Entries off and on :",
            u"",
            u"  /d     : Disable the entries of a host name (comment them out).",
            u"  /e     : Enable them again.",
            u"",
            u"  quarnel /d ads.example.com",
            u"  quarnel /e ads.example.com",
            u"",
            u"Blocks that quarnel owns, between two marker lines :",
            u"",
            u"  /sync  : Make the block of a tag hold exactly the entries of a list (- : input).",
            u"  /untag : Remove the block of a tag.",
            u"  /tags  : List the blocks (read only; exit code 3: none).",
            u"",
            u"  quarnel /sync corp \"D:\\HOSTS Entries\\corp.txt\"",
            u"  quarnel /untag corp",
            u"",
            u"Previews (exit code 0: nothing to change, 3: something would) :",
            u"",
            u"  /n     : Preview an edit (any command above that edits) as a diff, writing "
            u"nothing.",
            u"",
            u"  quarnel /n /am \"D:\\HOSTS Entries\\example.txt\"",
            u"",
            u"For programs : add /json last to an edit (also after /n) or a question, for one",
            u"JSON document in UTF-8 of what changed, what was found, or the error.",
            u"",
            u"  quarnel /sync corp \"D:\\HOSTS Entries\\corp.txt\" /json",
            u"",
            u"Command lines :",
            u"",
        });
    return help;
  }();
  return lines;
}

}  // namespace

// Returns owned strings, unlike the lists of views above, because the command shapes and the HOSTS
// path are composed during the call. Both calls of FixedHelpLines return the same static vector,
// so the two iterators belong together.
std::vector<std::u16string> HelpLines() {
  std::vector<std::u16string> help(FixedHelpLines().begin(), FixedHelpLines().end());
  // The lines come from the command table itself, so a row added there shows up in the help
  // without a change here.
  for (const CommandRow& row : CommandTable()) help.push_back(u"  quarnel " + RowShape(row));
  // Built anew on each call, so the path shown is the one in force now. Run sets the HOSTS path
  // before it asks for help, and that order must stay for the right path to be shown.
  help.insert(
      help.end(),
      {
          u"",
          u"Entry files : one entry a line, an address then host names; /am adds the first name",
          u"and skips lines without an address, /rm takes bare names too; # starts a comment.",
          u"",
          u"Exit codes : 0 done or yes, 1 error, 2 invalid command line, 3 no or a preview that",
          u"would write, 4 not done now and may succeed when tried again.",
          u"",
          u"HOSTS file : " + HostsFullPath(),
          u"Version    : " + std::u16string(kVersion),
      });
  return help;
}

// Adds the prompt to a copy of the shared screen, so that /? can print the same 26 lines without
// it: 26 and the 3 added here make the 29 of the usage screen.
const std::vector<std::u16string_view>& UsageLines() {
  static const std::vector<std::u16string_view> lines = [] {
    std::vector<std::u16string_view> usage = ScreenLines();
    usage.insert(usage.end(), {u"", u"", u"Press any key to continue . . ."});
    return usage;
  }();
  return lines;
}

void ShowUsage() {
  Platform& platform = CurrentPlatform();
  platform.SetConsoleTitle(u"quarnel " + std::u16string(kVersionMajorMinor));
  // Written at once and not buffered, because the read below blocks and the prompt must be visible
  // before it does.
  for (std::u16string_view line : UsageLines()) WriteLineAtOnce(line);
  // Reads a whole line, so the wait ends at Enter, and what was typed is ignored. A nonzero error
  // is thrown as EInOutError, which Run reports, so the run then does not end with kExitSuccess.
  if (const InputResult input = platform.ReadStandardInputLine(); input.error != 0) {
    throw EInOutError::FromCode(input.error);
  }
}

// Lowering the word first lets "/H" and "--HELP" match the lower-case forms. The whole word must
// match, so "/help" is no help request. Run asks this only when the word is the sole argument;
// with more words the command table decides.
bool IsHelpRequest(std::u16string_view word) {
  const std::u16string lowered = LowerAscii(word);
  return lowered == u"/?" || lowered == u"-?" || lowered == u"/h" || lowered == u"-h" ||
         lowered == u"--help";
}

// Reads no input after the last line, unlike ShowUsage, so a script that calls it is not held up.
void ShowHelp() {
  for (const std::u16string& line : HelpLines()) WriteLineAtOnce(line);
}

}  // namespace quarnel
