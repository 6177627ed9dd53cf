// HostsEntries.h: the entry lines of the HOSTS file as the Windows resolver reads them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "hosts/EntryNames.h"
#include "hosts/EntryToggles.h"
#include "hosts/HostsText.h"
#include "hosts/IpAddress.h"

namespace quarnel {

// The resolver reads this many host names of a line and ignores the others.
constexpr size_t kNamesReadPerLine = 9;

// An entry line, as views into the HOSTS text.
struct HostsEntry {
  size_t line_number = 0;  // 1 for the first line
  std::string_view text;   // the line as it stands, without its line break
  // A disabled entry (see AfterDisableMark): its entry follows the mark in `text`.
  bool disabled = false;
  std::string_view entry;  // the entry itself: `text`, or what follows the mark
  std::string_view address;
  std::span<const std::string_view> names;  // every host name of the line, in order

  // The host names that the resolver reads: the first kNamesReadPerLine.
  std::span<const std::string_view> ReadNames() const {
    return names.first(std::min(names.size(), kNamesReadPerLine));
  }
  // Whether `host` is one of ReadNames, compared as SameHostName compares: the entry maps it,
  // unless it is disabled.
  bool Reads(std::string_view host) const {
    const auto read = ReadNames();
    return std::any_of(read.begin(), read.end(),
                       [host](std::string_view name) { return SameHostName(name, host); });
  }
  std::optional<std::string_view> Comment() const { return EntryComment(entry); }
};

// The address of `line` when it is an entry line to the resolver: RecognizeEntry took it for one
// and ParseIpAddress reads its address (999.1.1.1 passes the first and fails the second);
// nothing otherwise.
inline std::optional<IpAddress> EntryAddress(const HostsLine& line) {
  if (line.host.empty()) return std::nullopt;
  return ParseIpAddress(line.address);
}

// Whether ForEachHostsEntry hands out disabled entries too.
enum class DisabledEntries { kLeaveOut, kHandOut };

// Calls `visit(entry)` with every entry line of `hosts` (see EntryAddress), in file order, and
// with every disabled one where `disabled` says so, of those lines for which `may_hold(text)`
// says true: a line that it rules out is passed by before it is recognized, which spares the
// work on lines that cannot matter to the caller.
template <typename MayHold, typename Visit>
void ForEachHostsEntry(const TextBytes& hosts, MayHold may_hold, Visit visit,
                       DisabledEntries disabled = DisabledEntries::kLeaveOut) {
  std::vector<std::string_view> names;
  std::u16string scratch;
  size_t line_number = 0;
  ForEachTextLine(hosts, [&](std::string_view text, bool unpaired) {
    ++line_number;
    if (!may_hold(text)) return;
    std::string_view entry = text;
    if (disabled == DisabledEntries::kHandOut) {
      if (const std::optional<std::string_view> rest = AfterDisableMark(text)) entry = *rest;
    }
    const std::optional<EntrySpans> spans = RecognizeEntry(entry, unpaired, scratch);
    if (!spans) return;
    if (!EntryAddress(HostsLine{entry, spans->address, spans->host})) return;
    EntryNames(entry, spans->host, names);
    visit(HostsEntry{line_number, text, entry.data() != text.data(), entry, spans->address,
                     names});
  });
}

}  // namespace quarnel
