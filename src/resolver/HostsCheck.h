// HostsCheck.h: the findings about the HOSTS file as the Windows resolver reads it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "files/TextBytes.h"

namespace quarnel {

enum class FindingKind {
  kNotUtf8,               // bytes that are not UTF-8 in a file without a UTF-16 byte-order mark
  kControlCharacter,      // a control character other than tab inside a line
  kNonAsciiWithoutMark,   // characters outside ASCII in a file without a byte-order mark
  kNotAnEntry,            // neither blank, a comment nor an entry: the resolver ignores it
  kNoAddress,             // in a file given to /check: a name without an address, which /am skips
  kInvalidAddress,        // taken for an entry, but its address is no IPv4 or IPv6 address
  kUnrecognizedEntry,     // an IPv6 address ending in IPv4 form: no entry to quarnel's commands
  kTooManyNames,          // more host names than the resolver reads
  kUrlName,               // a host name that holds "://" or "/": a URL or a path
  kWildcardName,          // a host name that holds "*" or "?"
  kCommaName,             // a host name that holds ","
  kInvalidCharacterName,  // a host name with an ASCII character other than A-Z a-z 0-9 - . _
  kNonAsciiName,          // a host name with characters outside ASCII
  kDuplicate,             // a name that an earlier line of the same address family lists
  kNearMarker,            // a line that looks like a block's marker but is none
};

// The name of `kind` in answers for programs: "not-utf-8", "control-character",
// "non-ascii-without-mark", "not-an-entry", "no-address", "invalid-address",
// "unrecognized-entry", "too-many-names", "url-name", "wildcard-name", "comma-name",
// "invalid-character-name", "non-ascii-name", "duplicate", "near-marker".
std::string_view FindingKindName(FindingKind kind);

struct Finding {
  size_t line_number = 0;  // 1 for the first line
  FindingKind kind = FindingKind::kNotAnEntry;
  std::string words;  // what is found, UTF-8, as "line <n>: " is followed by
};

// Which file is checked: the HOSTS file in use, or a file given to /check, which may be an entry
// list for /am as well as a HOSTS file to be: its lines that hold a name without an address
// (which /am skips, /rm takes and the resolver ignores) are kNoAddress, not kNotAnEntry.
enum class CheckedFile { kHosts, kGiven };

// Texts at least this large are checked by two threads, each taking about half of the lines: a
// thread costs far less than checking a megabyte.
inline constexpr size_t kSplitCheckBytes = 1 << 20;

// Checks every line of `hosts` (strict or lenient UTF-8, or UTF-16) in one pass and calls
// `report(finding)` with each finding, in line order, and in the order of FindingKind within a
// line (the findings of its names each in the line's order). A host name has one finding of the
// kinds from kUrlName to kNonAsciiName at most, the first of them that applies. A byte that is
// not UTF-8 (TextBytes::ill_formed) is one character, U+FFFD, to the other findings; its line
// has no kNonAsciiWithoutMark, and a name that holds one has no kNonAsciiName and no duplicate.
// Returns the number of lines. From `split_bytes` on, the second half of the text is checked on a
// second thread while this one checks the first; `report` is called on this thread alone.
size_t CheckHostsText(const TextBytes& hosts, CheckedFile file,
                      const std::function<void(const Finding&)>& report,
                      size_t split_bytes = kSplitCheckBytes);

}  // namespace quarnel
