// EntryToggles.h: entries switched off and on again by commenting them out.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "hosts/EditTarget.h"

namespace quarnel {

// What follows the disable mark of `line`: the line without its first "#" and at most one blank
// (blank or tab) after it; nothing for a line that does not start with "#". The line is a
// disabled entry when what follows is an entry line, however far indented: DisableEntry writes
// such lines, and any comment of that shape is one.
std::optional<std::string_view> AfterDisableMark(std::string_view line);

// Comments out every entry whose first host name is `host`: the line gets "# " in front and
// stays otherwise byte for byte. Raises the file errors of FileBytes and TextBytes; a missing
// HOSTS file is an EFOpenError.
void DisableEntry(const std::u16string& host);
// DisableEntry told to `target`: written, or shown.
void DisableEntry(const std::u16string& host, EditTarget& target);

// Takes back every disabled entry (see AfterDisableMark) whose first host name is `host`: the
// line loses the "#" and the blank after it, the rest byte for byte. Where there is such a line
// and `host` is active (an entry line that the resolver reads maps it, as the questions see it),
// enables nothing and raises EEntryActive: a name that is on is never given a second mapping.
// An active name with nothing disabled is left as it is. Raises the file errors of FileBytes
// and TextBytes as well.
void EnableEntry(const std::u16string& host);
// EnableEntry told to `target`: written, or shown.
void EnableEntry(const std::u16string& host, EditTarget& target);

}  // namespace quarnel
