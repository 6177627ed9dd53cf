// HostsText.h: the HOSTS file in memory as one UTF-8 buffer, walked line by line.
#pragma once

#include <string>
#include <string_view>

#include "files/TextBytes.h"
#include "hosts/EntryRecognition.h"
#include "hosts/HostArgument.h"
#include "platform/Platform.h"

namespace quarnel {

// One line of the HOSTS file, as views into its text.
struct HostsLine {
  std::string_view text;     // the line, without its line break
  std::string_view address;  // an entry's address; empty for any other line
  std::string_view host;     // an entry's first host name; empty for any other line
};

// Whether something exists at HostsPath: false only where the system says that the file or its
// path is not found. Raises EFCreateError ("Cannot create file ... Access is denied") for a
// directory, which stands where the default file would be made, and EFOpenError ("Cannot open
// file ...") when the attributes cannot be read for any other reason.
bool HostsFileExists();

// The default HOSTS text, as the bytes of a file.
TextBytes DefaultHostsTextBytes();

// The HOSTS file at HostsPath and, given `version`, the file's version as it was read. Raises
// what ReadTextBytes raises.
TextBytes LoadHostsText(FileVersion* version = nullptr);

// Whether `line` is an entry whose first host name is `host`.
inline bool IsEntryOf(const HostsLine& line, const HostArgument& host) {
  return !line.host.empty() && host.MatchesName(line.host);
}

// Calls `visit(line)` with every line of `hosts`, recognized.
template <typename Visit>
void ForEachHostsLine(const TextBytes& hosts, Visit visit) {
  EntryRecognizer recognizer(hosts);
  ForEachTextLine(hosts, [&](std::string_view text, bool) {
    HostsLine line{text, {}, {}};
    if (const auto entry = recognizer.Recognize(text)) {
      line.address = entry->address;
      line.host = entry->host;
    }
    visit(line);
  });
}

}  // namespace quarnel
