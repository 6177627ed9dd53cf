// HostsCheck.cpp: one walk over the lines, with one index of names per address family.
#include "resolver/HostsCheck.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <exception>
#include <optional>
#include <thread>
#include <vector>

#include "files/LineBreaks.h"
#include "hosts/BlockMarkers.h"
#include "hosts/EntryNames.h"
#include "hosts/EntryRecognition.h"
#include "hosts/HostNameIndex.h"
#include "hosts/HostsEntries.h"
#include "hosts/IpAddress.h"
#include "resolver/DuplicateIndex.h"
#include "text/EightBytes.h"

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

// Where the line that starts at `start` in `text` ends (LineEnd), and in `printable` whether it
// holds nothing but tab and the printable ASCII characters, as most lines do: one look at each
// byte, eight at a time, for the end and the verdict. A byte is looked at closer where it is a
// control character (the high bit stays clear once 0x60 is added to its low seven bits), DEL or
// outside ASCII; CR and LF are control characters, and the first one ends a printable line.
size_t PrintableLineEnd(std::string_view text, size_t start, bool& printable) {
  size_t pos = start;
  for (; text.size() - pos >= sizeof(uint64_t); pos += sizeof(uint64_t)) {
    const uint64_t word = LoadEightBytes(text.data() + pos);
    const uint64_t controls = ~(((word & EachByte(0x7F)) + EachByte(0x60)) | word) &
                              EachByte(0x80) & ~ZeroBytes(word ^ EachByte('\t'));
    const uint64_t others = (word & EachByte(0x80)) | ZeroBytes(word ^ EachByte(0x7F));
    if ((controls | others) != 0) {
      pos += static_cast<size_t>(std::countr_zero(controls | others)) / 8;
      break;
    }
  }
  for (; pos != text.size(); ++pos) {
    const auto value = static_cast<uint8_t>(text[pos]);
    if ((value < 0x20 && value != '\t') || value >= 0x7F) break;
  }
  printable = pos == text.size() || IsLineBreakByte(text[pos]);
  return printable ? pos : LineEnd(text, pos);
}

// The value of each address of a walk's lines, parsed once for a run of lines that give the same
// one, as the lines of a block list do.
class AddressValues {
 public:
  std::optional<IpAddress> Of(const HostsLine& line) {
    if (line.host.empty()) return std::nullopt;
    if (line.address != address_) {
      address_ = line.address;
      value_ = ParseIpAddress(line.address);
    }
    return value_;
  }

 private:
  std::string_view address_;
  std::optional<IpAddress> value_;
};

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

// "0xE9", the byte `byte` in hexadecimal.
std::string ByteName(uint8_t byte) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  return std::string("0x") + kHex[byte >> 4] + kHex[byte & 15];
}

// The words about the bytes that are not UTF-8 in `line`, `bytes` (at least one): the first
// one and its column, counted in characters from 1, and how many more there are.
std::string NotUtf8Words(std::string_view line, std::string_view text,
                         std::span<const TextBytes::IllFormedByte> bytes) {
  const auto offset = static_cast<size_t>(line.data() - text.data());
  size_t column = 1;
  for (size_t pos = offset; pos < bytes.front().offset; ++pos) {
    if (!IsContinuationByte(text[pos])) ++column;
  }
  std::string words = "byte " + ByteName(bytes.front().byte) + " at column " +
                      std::to_string(column) + " is not UTF-8";
  if (bytes.size() > 1) words += ", and " + std::to_string(bytes.size() - 1) + " more";
  return words + ": every command but /check refuses this file until it is saved as UTF-8";
}

// The bytes that may stand in a host name that a resolver matches, as a table, since every name
// of the file passes by it: A-Z, a-z, 0-9, "-", "." and "_". Bytes outside ASCII and control
// characters are the business of other findings.
constexpr std::array<bool, 256> kNameBytes = [] {
  std::array<bool, 256> table{};
  for (int byte = 0; byte < 256; ++byte) {
    table[static_cast<size_t>(byte)] =
        (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
        (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_';
  }
  return table;
}();

bool IsNameByte(char byte) { return kNameBytes[static_cast<uint8_t>(byte)]; }

bool IsPrintableAsciiByte(char byte) { return byte > ' ' && byte < 0x7F; }

// The host name in the URL or path `name`, where one stands whole: after "://", before the first
// "/", ":" or "?". Empty where there is none.
std::string_view HostOfUrl(std::string_view name) {
  if (const size_t scheme_end = name.find("://"); scheme_end != std::string_view::npos) {
    name.remove_prefix(scheme_end + 3);
  }
  name = name.substr(0, name.find_first_of("/:?"));
  if (!std::all_of(name.begin(), name.end(), IsNameByte)) return {};
  return name;
}

struct NameFinding {
  FindingKind kind;
  std::string words;
};

// The first fault of the host name `name` that keeps every resolver from matching it, or that
// it needs another form for: a URL or a path, a wildcard, a comma, another ASCII character that
// no host name holds, characters outside ASCII (unless `ill_formed`: they stand for bytes that
// are not UTF-8, which have their finding).
std::optional<NameFinding> FindNameFault(std::string_view name, bool ill_formed) {
  // Most names hold nothing but the bytes of host names.
  size_t odd = 0;
  while (odd < name.size() && IsNameByte(name[odd])) ++odd;
  if (odd == name.size()) return std::nullopt;
  const std::string written(name);
  if (name.find('/') != std::string_view::npos) {
    const std::string_view host = HostOfUrl(name);
    std::string words =
        written + " is a URL or a path, which no resolver matches: list the host name alone";
    if (!host.empty()) words += " (" + std::string(host) + ")";
    return NameFinding{FindingKind::kUrlName, std::move(words)};
  }
  if (name.find_first_of("*?") != std::string_view::npos) {
    return NameFinding{FindingKind::kWildcardName,
                       written +
                           " holds a wildcard, which no resolver matches: names are taken as "
                           "written, so list each host name"};
  }
  if (name.find(',') != std::string_view::npos) {
    return NameFinding{FindingKind::kCommaName,
                       written +
                           " holds a comma, which no resolver matches: separate host names by "
                           "blanks"};
  }
  for (size_t pos = odd; pos < name.size(); ++pos) {
    if (IsPrintableAsciiByte(name[pos]) && !IsNameByte(name[pos])) {
      return NameFinding{FindingKind::kInvalidCharacterName,
                         written + " holds \"" + name[pos] +
                             "\", which no resolver matches: a host name is made of A-Z, a-z, "
                             "0-9, \"-\", \".\" and \"_\""};
    }
  }
  if (!ill_formed && HasNonAscii(name)) {
    return NameFinding{
        FindingKind::kNonAsciiName,
        written + " holds characters outside ASCII: the resolver needs its xn-- form"};
  }
  return std::nullopt;
}

// The name that /rm takes from `line`, a line that is no entry, where it is a word other than an
// address: the line has a name but no address before it, so /am skips it.
std::optional<std::string_view> NameWithoutAddress(EntryRecognizer& recognizer,
                                                   std::string_view line) {
  const std::optional<std::string_view> name = recognizer.EntryFileHostName(line);
  if (!name || ParseIpAddress(*name)) return std::nullopt;
  return name;
}

std::string Joined(std::span<const std::string_view> names) {
  std::string joined;
  for (std::string_view name : names) {
    if (!joined.empty()) joined += ", ";
    joined += name;
  }
  return joined;
}

// Checks the lines of `hosts` that start in [`begin`, `end`), `begin` and `end` the starts of
// lines or the text's end, into `checker`, the first of them numbered 1; returns how many there
// are.
size_t CheckLines(const TextBytes& hosts, size_t begin, size_t end, CheckedFile file,
                  DuplicateIndex& checker) {
  const std::string_view text = hosts.Text();
  EntryRecognizer recognizer(hosts);
  EntryRecognizer name_recognizer(hosts);
  std::vector<std::string_view> names;
  std::vector<NameFinding> name_findings;
  size_t line_number = 0;
  const auto name_ill_formed = [&](bool plain, std::string_view name) {
    return !plain && !hosts.IllFormedIn(name).empty();
  };
  AddressValues addresses;
  for (size_t start = begin; start != end;) {
    bool plain = false;
    const size_t line_end = PrintableLineEnd(text, start, plain);
    HostsLine line{text.substr(start, line_end - start), {}, {}};
    start = NextLineStart(text, line_end);
    const auto entry = plain && line.text.size() <= kPlainLineLimit
                           ? recognizer.RecognizePlain(line.text)
                           : recognizer.Recognize(line.text);
    if (entry) {
      line.address = entry->address;
      line.host = entry->host;
    }
    ++line_number;
    const std::span<const TextBytes::IllFormedByte> ill_formed =
        plain ? std::span<const TextBytes::IllFormedByte>() : hosts.IllFormedIn(line.text);
    if (!ill_formed.empty()) {
      checker.Found(line_number, FindingKind::kNotUtf8,
                    NotUtf8Words(line.text, hosts.Text(), ill_formed));
    }
    if (const auto words = plain ? std::nullopt : ControlCharacterWords(line.text)) {
      checker.Found(line_number, FindingKind::kControlCharacter, *words);
    }
    // Bytes that are not UTF-8 are in some code page that the check cannot know.
    if (!plain && !hosts.marked && ill_formed.empty() && HasNonAscii(line.text)) {
      checker.Found(line_number, FindingKind::kNonAsciiWithoutMark,
                    "characters outside ASCII in a file without a byte-order mark: systems with "
                    "an East Asian ANSI code page read this line differently");
    }
    const std::optional<IpAddress> value = addresses.Of(line);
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
        const std::optional<std::string_view> name =
            file == CheckedFile::kGiven ? NameWithoutAddress(name_recognizer, line.text)
                                        : std::nullopt;
        if (name) {
          checker.Found(line_number, FindingKind::kNoAddress,
                        "no address before " + std::string(*name) +
                            ": /am skips this line, /rm takes the name, the resolver ignores it");
          if (auto fault = FindNameFault(*name, name_ill_formed(plain, *name))) {
            checker.Found(line_number, fault->kind, std::move(fault->words));
          }
        } else {
          checker.Found(line_number, FindingKind::kNotAnEntry,
                        "neither blank, a comment nor an entry: the resolver ignores this line");
        }
      }
      if (MayBeMarker(line.text)) {
        if (const std::optional<NearMarker> near = ParseNearMarker(line.text)) {
          checker.Found(line_number, FindingKind::kNearMarker, NearMarkerWords(*near));
        }
      }
      continue;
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
    name_findings.clear();
    for (std::string_view name : read) {
      if (auto fault = FindNameFault(name, name_ill_formed(plain, name))) {
        name_findings.push_back(std::move(*fault));
      }
    }
    // The kinds in their order, each kind's names in the line's.
    if (name_findings.size() > 1) {
      std::stable_sort(name_findings.begin(), name_findings.end(),
                       [](const NameFinding& a, const NameFinding& b) { return a.kind < b.kind; });
    }
    for (NameFinding& finding : name_findings) {
      checker.Found(line_number, finding.kind, std::move(finding.words));
    }
    for (std::string_view name : read) {
      // A name that holds a byte that is not UTF-8 is unknown: its U+FFFD are no duplicate.
      if (name_ill_formed(plain, name)) continue;
      checker.Listed(name, line_number, line.address, *value);
    }
  }
  return line_number;
}

}  // namespace

std::string_view FindingKindName(FindingKind kind) {
  switch (kind) {
    case FindingKind::kNotUtf8:
      return "not-utf-8";
    case FindingKind::kControlCharacter:
      return "control-character";
    case FindingKind::kNonAsciiWithoutMark:
      return "non-ascii-without-mark";
    case FindingKind::kNotAnEntry:
      return "not-an-entry";
    case FindingKind::kNoAddress:
      return "no-address";
    case FindingKind::kInvalidAddress:
      return "invalid-address";
    case FindingKind::kUnrecognizedEntry:
      return "unrecognized-entry";
    case FindingKind::kTooManyNames:
      return "too-many-names";
    case FindingKind::kUrlName:
      return "url-name";
    case FindingKind::kWildcardName:
      return "wildcard-name";
    case FindingKind::kCommaName:
      return "comma-name";
    case FindingKind::kInvalidCharacterName:
      return "invalid-character-name";
    case FindingKind::kNonAsciiName:
      return "non-ascii-name";
    case FindingKind::kNearMarker:
      return "near-marker";
    case FindingKind::kDuplicate:
      return "duplicate";
  }
  return "";
}

size_t CheckHostsText(const TextBytes& hosts, CheckedFile file,
                      const std::function<void(const Finding&)>& report, size_t split_bytes) {
  const std::string_view text = hosts.Text();
  // A host name takes about 24 bytes of a HOSTS file, its address and line break included: room
  // for that many IPv4 names spares an index its growing, each step of which inserts every name
  // again.
  constexpr size_t kBytesPerName = 24;
  // The second half starts at the line after the middle's line feed.
  const size_t middle_break =
      text.size() < split_bytes ? std::string_view::npos : text.find('\n', text.size() / 2);
  if (middle_break == std::string_view::npos) {
    DuplicateIndex checker(report, text, text.size() / kBytesPerName);
    const size_t lines = CheckLines(hosts, 0, text.size(), file, checker);
    checker.Finish();
    return lines;
  }
  // The second half is checked on a second thread into an index of its own, which keeps its
  // findings until the first half's names are known.
  const size_t second_half = middle_break + 1;
  DuplicateIndex first_checker(report, text, second_half / kBytesPerName);
  DuplicateIndex second_checker(text, (text.size() - second_half) / kBytesPerName);
  size_t first_lines = 0, second_lines = 0;
  std::exception_ptr second_failure;
  {
    // Joined at the end of this scope, and so on every path.
    std::jthread second_check([&] {
      try {
        second_lines = CheckLines(hosts, second_half, text.size(), file, second_checker);
        second_checker.Finish();
      } catch (...) {
        second_failure = std::current_exception();
      }
    });
    first_lines = CheckLines(hosts, 0, second_half, file, first_checker);
    first_checker.Finish();
  }
  if (second_failure) std::rethrow_exception(second_failure);
  second_checker.ReportAfter(first_checker, first_lines, report);
  return first_lines + second_lines;
}

}  // namespace quarnel
