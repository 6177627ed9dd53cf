// HostsCheck.h: the findings about the HOSTS file as the Windows resolver reads it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "files/TextBytes.h"

namespace quarnel {

enum class FindingKind {
  kControlCharacter,     // a control character other than tab inside a line
  kNonAsciiWithoutMark,  // characters outside ASCII in a file without a byte-order mark
  kNotAnEntry,           // neither blank, a comment nor an entry: the resolver ignores it
  kInvalidAddress,       // taken for an entry, but its address is no IPv4 or IPv6 address
  kUnrecognizedEntry,    // an IPv6 address ending in IPv4 form: no entry to quarnel's commands
  kTooManyNames,         // more host names than the resolver reads
  kNonAsciiName,         // a host name with characters outside ASCII
  kDuplicate,            // a name that an earlier line of the same address family lists
  kNearMarker,           // a line that looks like a block's marker but is none
};

// The name of `kind` in answers for programs: "control-character", "non-ascii-without-mark",
// "not-an-entry", "invalid-address", "unrecognized-entry", "too-many-names", "non-ascii-name",
// "duplicate", "near-marker".
std::string_view FindingKindName(FindingKind kind);

struct Finding {
  size_t line_number = 0;  // 1 for the first line
  FindingKind kind = FindingKind::kNotAnEntry;
  std::string words;  // what is found, UTF-8, as "line <n>: " is followed by
};

// Checks every line of `hosts` in one pass and calls `report(finding)` with each finding, in line
// order, and in the order of FindingKind within a line (a duplicate for each name in the line's
// order). Returns the number of lines.
size_t CheckHostsText(const TextBytes& hosts, const std::function<void(const Finding&)>& report);

}  // namespace quarnel
