// EntryFileEdits.h: adding and removing the entries that an entry file lists.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "hosts/EntryRecognition.h"
#include "hosts/Pattern.h"

namespace quarnel {

// The leading white space and the first word of a line: what /rm takes from a line that is no
// entry.
const Pattern& HostTokenPattern();

// The address and first host name of an entry-file line for /am: only entry lines yield a pair.
// Nothing for an entry line that ParseEntry cannot take apart.
std::optional<ParsedEntry> EntryFilePair(std::u16string_view line);

// The host name of an entry-file line for /rm: an entry's first host name, else the first word
// trimmed of control characters. Nothing for a line without a word, a comment, an entry that
// ParseEntry cannot take apart, or a word of control characters alone.
std::optional<std::u16string> EntryFileHostName(std::u16string_view line);

// Host names folded by FoldHostName, so that a lookup takes constant time.
using HostNameSet = std::unordered_set<std::u16string>;

// Whether no name of `listed` equals `host` under SameHostName. An empty host is never listed.
bool IsNotListed(std::u16string_view host, const HostNameSet& listed);

// Points the host name of every pair of the entry file at `path` at its address, in file order,
// by the rule of AddEntry: the first HOSTS entry of the name is rewritten by the last pair for
// it, later entries of the name are dropped, and a name that no entry carries is appended once
// per pair. Creates the HOSTS file with the default text when there is none, then reads the
// HOSTS file, then the entry file. Raises the file errors of TextLines.
void AddEntriesFromFile(const std::u16string& path);

// Drops every HOSTS entry whose first host name is listed in the entry file at `path`, whatever
// its address. Reads the entry file before the HOSTS file. Raises the file errors of TextLines;
// a missing HOSTS file is an EFOpenError.
void RemoveEntriesFromFile(const std::u16string& path);

}  // namespace quarnel
