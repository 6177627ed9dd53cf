// EntryToggles.h: entries switched off and on again by commenting them out.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "hosts/EditTarget.h"

namespace quarnel {

// What follows the mark of a line that DisableEntry may have written: the line without its first
// "#" and at most one blank after it; nothing for a line that does not start with "#". The line
// is a disabled entry when what follows is an entry line.
std::optional<std::string_view> AfterDisableMark(std::string_view line);

// Comments out every entry whose first host name is `host`: the line gets "# " in front and
// stays otherwise byte for byte. Raises the file errors of FileBytes and TextBytes; a missing
// HOSTS file is an EFOpenError.
void DisableEntry(const std::u16string& host);
// DisableEntry told to `target`: written, or shown.
void DisableEntry(const std::u16string& host, EditTarget& target);

// Takes back every commented-out entry of `host`: a line of "#", at most one blank, then an
// entry whose first host name is `host` loses the "#" and that blank, the rest byte for byte.
// Where an entry of `host` is active already, enables nothing and raises EEntryActive, so that a
// name is never mapped twice. Raises the file errors of FileBytes and TextBytes as well.
void EnableEntry(const std::u16string& host);
// EnableEntry told to `target`: written, or shown.
void EnableEntry(const std::u16string& host, EditTarget& target);

}  // namespace quarnel
