// BlockList.h: the entry list of an owned block, read and checked whole before anything is
// written.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/TextBytes.h"
#include "hosts/IpAddress.h"

namespace quarnel {

// An entry line of a block as the resolver reads it: a strict IPv4 address or an IPv6 address
// without an IPv4 tail, blanks, host names of printable ASCII other than "#", and an optional
// comment from a "#" on; blanks and tabs may lead. The views point into the line.
struct BlockEntry {
  std::string_view address;
  AddressFamily family = AddressFamily::kIpv4;
  std::vector<std::string_view> names;
  std::optional<std::string_view> comment;  // from its "#" to the end of the line
};

// `line` as a block entry, when it is one.
std::optional<BlockEntry> ParseBlockEntry(std::string_view line);

// Whether `line` is a comment line of a list: its first byte other than a blank is "#".
bool IsCommentLine(std::string_view line);

// The path that names standard input as the list.
inline constexpr std::u16string_view kStandardInputPath = u"-";

// The lines of the block that the list `list` makes, in its order: entry and comment lines as
// they stand, blank lines dropped, an entry of more than the 9 names that the resolver reads
// split into lines of at most 9 (the address, one space, the names separated by one space, the
// comment on the first). `shown_path` names the list in messages. Raises EEntryList where the
// list holds no entry, a line that is neither blank, a comment nor a block entry, a marker or a
// near-marker, or a name that an earlier line of the same address family maps.
std::vector<std::string> BlockLinesOfList(const TextBytes& list, const std::u16string& shown_path);

// The text of the list at `path`: standard input for "-", else the file. Raises what
// ReadTextBytes raises, and EInOutError when standard input cannot be read.
TextBytes ReadBlockList(const std::u16string& path);

// The full path of the list at `path` as messages name it, or "standard input".
std::u16string ShownListPath(const std::u16string& path);

}  // namespace quarnel
