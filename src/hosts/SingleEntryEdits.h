// SingleEntryEdits.h: adding and removing the entry of one host name.
#pragma once

#include <string>

#include "hosts/EditTarget.h"

namespace quarnel {

// Points `host` at `address`: the first entry whose first host name is `host` becomes
// "<address> <host>", later ones are dropped, and with none the line is appended. Where there is
// no HOSTS file, starts from the default text and writes once. Raises the file errors of
// FileBytes and TextBytes, and what HostsFileExists raises.
void AddEntry(const std::u16string& address, const std::u16string& host);
// AddEntry told to `target`: written, or shown.
void AddEntry(const std::u16string& address, const std::u16string& host, EditTarget& target);

// Drops every entry whose first host name is `host`. Raises the file errors of FileBytes and
// TextBytes; a missing HOSTS file is an EFOpenError.
void RemoveEntry(const std::u16string& host);
// RemoveEntry told to `target`: written, or shown.
void RemoveEntry(const std::u16string& host, EditTarget& target);

}  // namespace quarnel
