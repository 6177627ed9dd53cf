// EntryFileEdits.h: adding and removing the entries that an entry file lists.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "hosts/EditTarget.h"
#include "hosts/EntryRecognition.h"

namespace quarnel {

// Points the host name of every pair of the entry file at `path` at its address, in file order,
// by the rule of AddEntry: the first HOSTS entry of the name is rewritten by the last pair for
// it, later entries of the name are dropped, and a name that no entry carries is appended once
// per pair. Reads the HOSTS file (or starts from the default text where there is none), then the
// entry file, and writes once. Where there is no HOSTS file and the entry file cannot be read,
// the default text is written before the entry file's error is raised. Raises the file errors of
// FileBytes and TextBytes, and what HostsFileExists raises.
void AddEntriesFromFile(const std::u16string& path);
// AddEntriesFromFile told to `target`: written, or shown (which writes no default text).
void AddEntriesFromFile(const std::u16string& path, EditTarget& target);

// Drops every HOSTS entry whose first host name is listed in the entry file at `path`, whatever
// its address. Reads the entry file before the HOSTS file. Raises the file errors of FileBytes
// and TextBytes; a missing HOSTS file is an EFOpenError.
void RemoveEntriesFromFile(const std::u16string& path);
// RemoveEntriesFromFile told to `target`: written, or shown.
void RemoveEntriesFromFile(const std::u16string& path, EditTarget& target);

}  // namespace quarnel
