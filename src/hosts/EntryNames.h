// EntryNames.h: the host names and the comment of an entry line.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace quarnel {

// Whether `byte` separates the words of an entry line: white space as the entry patterns read
// it ("\s": blank, tab, VT and FF; CR and LF end lines before they are read). A line of plain
// bytes holds no other than blank and tab.
inline bool IsEntryBlank(char byte) {
  return byte == ' ' || byte == '\t' || byte == '\v' || byte == '\f';
}

// Every host name of the entry line `line`, into `names` (cleared first): `host`, the first host
// name as EntryRecognizer gave it (a view into `line`), then each word after the word that holds
// it up to the first "#", words separated by white space (IsEntryBlank). The names are views
// into `line`.
void EntryNames(std::string_view line, std::string_view host, std::vector<std::string_view>& names);

// The comment of the entry line `line`: the text after its first "#" (neither its address nor a
// host name holds one) without white space at either end; nothing when it has no "#".
std::optional<std::string_view> EntryComment(std::string_view line);

}  // namespace quarnel
