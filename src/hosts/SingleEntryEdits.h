// SingleEntryEdits.h: adding and removing the entry of one host name.
#pragma once

#include <string>

namespace quarnel {

// Points `host` at `address`: the first entry whose first host name is `host` becomes
// "<address> <host>", later ones are dropped, and with none the line is appended. Creates the
// HOSTS file with the default text when there is none. Raises the file errors of TextLines.
void AddEntry(const std::u16string& address, const std::u16string& host);

// Drops every entry whose first host name is `host`. Raises the file errors of TextLines; a
// missing HOSTS file is an EFOpenError.
void RemoveEntry(const std::u16string& host);

// Whether a file (not a directory) exists at HostsPath.
bool HostsFileExists();

}  // namespace quarnel
