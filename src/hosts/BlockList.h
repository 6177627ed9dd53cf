// BlockList.h: the entry list of an owned block, read and checked whole before anything is
// written.
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/TextBytes.h"
#include "hosts/HostNameIndex.h"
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
// ParseBlockEntry into `entry`, whose names' room is used again: for a walk over many lines.
// Returns whether `line` is a block entry; `entry` holds nothing of use where it is not.
bool ParseBlockEntry(std::string_view line, BlockEntry& entry);

// Whether `line` is a comment line of a list: its first byte other than a blank is "#".
bool IsCommentLine(std::string_view line);

// The path that names standard input as the list.
inline constexpr std::u16string_view kStandardInputPath = u"-";

// The block that an entry list makes, checked whole: its lines, and the names that its entries
// map in each address family. Its lines and names are views of the list's text, which it keeps,
// or of the lines it made by splitting; so it is neither copied nor moved.
class BlockLines {
 public:
  BlockLines(const BlockLines&) = delete;
  BlockLines& operator=(const BlockLines&) = delete;

  // The lines of the block, in the list's order: entry and comment lines as they stand, blank
  // lines dropped, an entry of more than the 9 names that the resolver reads split into lines of
  // at most 9 (the address, one space, the names separated by one space, the comment on the
  // first).
  const std::vector<std::string_view>& Lines() const { return lines_; }
  // The names that the entries of `family` map, numbered in the order of their lines.
  const HostNameIndex& Names(AddressFamily family) const {
    return family == AddressFamily::kIpv6 ? ipv6_names_ : ipv4_names_;
  }

 private:
  friend std::unique_ptr<const BlockLines> BlockLinesOfList(TextBytes list,
                                                            const std::u16string& shown_path);
  explicit BlockLines(TextBytes list);

  TextBytes list_;
  std::deque<std::string> split_lines_;  // a deque: its strings stay where they are as it grows
  std::vector<std::string_view> lines_;
  HostNameIndex ipv4_names_, ipv6_names_;
};

// The block that the list `list` makes. `shown_path` names the list in messages. Raises
// EEntryList where the list holds no entry, a line that is neither blank, a comment nor a block
// entry, a marker or a near-marker, or a name that an earlier line of the same address family
// maps: the first of them in the list's order.
std::unique_ptr<const BlockLines> BlockLinesOfList(TextBytes list,
                                                   const std::u16string& shown_path);

// The text of the list at `path`: standard input for "-", else the file. Raises what
// ReadTextBytes raises, and EInOutError when standard input cannot be read.
TextBytes ReadBlockList(const std::u16string& path);

// The full path of the list at `path` as messages name it, or "standard input".
std::u16string ShownListPath(const std::u16string& path);

}  // namespace quarnel
