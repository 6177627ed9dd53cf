// HostsCheck.cpp: one walk over the lines, with one index of names per address family.
#include "resolver/HostsCheck.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "files/LineBreaks.h"
#include "hosts/BlockMarkers.h"
#include "hosts/EntryNames.h"
#include "hosts/HostNameIndex.h"
#include "hosts/HostsEntries.h"
#include "hosts/IpAddress.h"
#include "resolver/DuplicateIndex.h"

namespace quarnel {
namespace {

std::string NearMarkerWords(const NearMarker& near) {
  if (!near.tag) {
    return "looks like the marker of a quarnel block but is none, and names no tag: /sync and "
           "/untag refuse every tag while it stands";
  }
  return "looks like a marker of block " + std::string(*near.tag) +
         " but is none: /sync and /untag of that tag refuse while it stands";
}

bool IsContinuationByte(char byte) { return (static_cast<uint8_t>(byte) & 0xC0) == 0x80; }

bool HasNonAscii(std::string_view text) {
  for (char byte : text) {
    if (static_cast<uint8_t>(byte) >= 0x80) return true;
  }
  return false;
}

// Whether `text` holds nothing but tab and the printable ASCII characters, as most lines do.
bool IsPrintableAscii(std::string_view text) {
  for (char byte : text) {
    const auto value = static_cast<uint8_t>(byte);
    if ((value < 0x20 && value != '\t') || value >= 0x7F) return false;
  }
  return true;
}

// "U+000C", the code point `code` as Unicode writes it.
std::string CodePointName(uint32_t code) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string name = "U+";
  for (int shift = 12; shift >= 0; shift -= 4) name += kHex[(code >> shift) & 0xF];
  return name;
}

// The words about the control characters of `line` other than tab (C0, DEL and C1), or nothing:
// the first one and its column, counted in characters from 1, and how many more there are.
std::optional<std::string> ControlCharacterWords(std::string_view line) {
  size_t count = 0, column = 0, first_column = 0;
  uint32_t first = 0;
  for (size_t pos = 0; pos < line.size(); ++pos) {
    const auto byte = static_cast<uint8_t>(line[pos]);
    if (IsContinuationByte(line[pos])) continue;
    ++column;
    uint32_t code = byte;
    if (byte >= 0x80) {
      // Outside ASCII only U+0080 to U+009F are control characters: C2 80 to C2 9F in UTF-8.
      if (byte != 0xC2 || pos + 1 == line.size()) continue;
      code = static_cast<uint8_t>(line[pos + 1]);
    }
    const bool control = (code < 0x20 && code != '\t') || (code >= 0x7F && code <= 0x9F);
    if (!control) continue;
    if (count++ == 0) {
      first = code;
      first_column = column;
    }
  }
  if (count == 0) return std::nullopt;
  std::string words =
      "control character " + CodePointName(first) + " at column " + std::to_string(first_column);
  if (count > 1) words += ", and " + std::to_string(count - 1) + " more";
  return words;
}

// Whether `line` holds nothing but white space and control characters.
bool IsBlankLine(std::string_view line) {
  for (char byte : line) {
    if (static_cast<uint8_t>(byte) > 0x20) return false;
  }
  return true;
}

bool IsCommentLine(std::string_view line) {
  for (char byte : line) {
    if (static_cast<uint8_t>(byte) > 0x20) return byte == '#';
  }
  return false;
}

// The first word of `line` when it is an IPv6 address that ends in IPv4 form (the one form with a
// colon and a dot) and a word follows it: such a line reads as an entry by the address's text
// forms, but not to quarnel's commands, whose address pattern takes no dot after a colon.
std::optional<std::string_view> UnrecognizedEntryAddress(std::string_view line) {
  size_t pos = 0;
  while (pos < line.size() && IsEntryBlank(line[pos])) ++pos;
  const size_t begin = pos;
  while (pos < line.size() && !IsEntryBlank(line[pos])) ++pos;
  const std::string_view address = line.substr(begin, pos - begin);
  while (pos < line.size() && IsEntryBlank(line[pos])) ++pos;
  if (pos == line.size() || line[pos] == '#') return std::nullopt;
  const bool colon_and_dot =
      address.find(':') != std::string_view::npos && address.find('.') != std::string_view::npos;
  if (!colon_and_dot || !ParseIpAddress(address)) return std::nullopt;
  return address;
}

std::string Joined(std::span<const std::string_view> names) {
  std::string joined;
  for (std::string_view name : names) {
    if (!joined.empty()) joined += ", ";
    joined += name;
  }
  return joined;
}

}  // namespace

std::string_view FindingKindName(FindingKind kind) {
  switch (kind) {
    case FindingKind::kControlCharacter:
      return "control-character";
    case FindingKind::kNonAsciiWithoutMark:
      return "non-ascii-without-mark";
    case FindingKind::kNotAnEntry:
      return "not-an-entry";
    case FindingKind::kInvalidAddress:
      return "invalid-address";
    case FindingKind::kUnrecognizedEntry:
      return "unrecognized-entry";
    case FindingKind::kTooManyNames:
      return "too-many-names";
    case FindingKind::kNonAsciiName:
      return "non-ascii-name";
    case FindingKind::kNearMarker:
      return "near-marker";
    case FindingKind::kDuplicate:
      return "duplicate";
  }
  return "";
}

size_t CheckHostsText(const TextBytes& hosts, const std::function<void(const Finding&)>& report) {
  // A host name takes about 24 bytes of a HOSTS file, its address and line break included: room
  // for that many IPv4 names spares the index its growing, each step of which inserts every name
  // again.
  DuplicateIndex checker(report, hosts.Text(), hosts.Text().size() / 24);
  std::vector<std::string_view> names;
  size_t line_number = 0;
  ForEachHostsLine(hosts, [&](const HostsLine& line) {
    ++line_number;
    const bool plain = IsPrintableAscii(line.text);
    if (const auto words = plain ? std::nullopt : ControlCharacterWords(line.text)) {
      checker.Found(line_number, FindingKind::kControlCharacter, *words);
    }
    if (!plain && !hosts.marked && HasNonAscii(line.text)) {
      checker.Found(line_number, FindingKind::kNonAsciiWithoutMark,
                    "characters outside ASCII in a file without a byte-order mark: systems with "
                    "an East Asian ANSI code page read this line differently");
    }
    const std::optional<IpAddress> value = EntryAddress(line);
    if (!value) {
      if (!line.host.empty()) {
        checker.Found(line_number, FindingKind::kInvalidAddress,
                      std::string(line.address) +
                          " is no valid IPv4 or IPv6 address: the resolver ignores this line");
      } else if (const auto address = UnrecognizedEntryAddress(line.text)) {
        checker.Found(line_number, FindingKind::kUnrecognizedEntry,
                      "the address " + std::string(*address) +
                          " ends in IPv4 form, which quarnel does not take for an entry: /q, /l "
                          "and the edits pass this line by");
      } else if (!IsBlankLine(line.text) && !IsCommentLine(line.text)) {
        checker.Found(line_number, FindingKind::kNotAnEntry,
                      "neither blank, a comment nor an entry: the resolver ignores this line");
      }
      if (MayBeMarker(line.text)) {
        if (const std::optional<NearMarker> near = ParseNearMarker(line.text)) {
          checker.Found(line_number, FindingKind::kNearMarker, NearMarkerWords(*near));
        }
      }
      return;
    }
    EntryNames(line.text, line.host, names);
    const std::span<const std::string_view> all(names);
    const std::span<const std::string_view> read =
        all.first(std::min(all.size(), kNamesReadPerLine));
    if (all.size() > read.size()) {
      checker.Found(line_number, FindingKind::kTooManyNames,
                    std::to_string(all.size()) + " host names: Windows reads the first " +
                        std::to_string(read.size()) + " and ignores " +
                        Joined(all.subspan(read.size())));
    }
    for (std::string_view name : read) {
      if (!plain && HasNonAscii(name)) {
        checker.Found(line_number, FindingKind::kNonAsciiName,
                      std::string(name) +
                          " holds characters outside ASCII: the resolver needs its xn-- form");
      }
    }
    for (std::string_view name : read) checker.Listed(name, line_number, line.address, *value);
  });
  checker.Finish();
  return line_number;
}

}  // namespace quarnel
