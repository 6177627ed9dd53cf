// HostsEntries.h: the entry lines of the HOSTS file as the Windows resolver reads them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "hosts/EntryNames.h"
#include "hosts/HostsText.h"
#include "hosts/IpAddress.h"

namespace quarnel {

// The resolver reads this many host names of a line and ignores the others.
constexpr size_t kNamesReadPerLine = 9;

// An entry line, as views into the HOSTS text.
struct HostsEntry {
  size_t line_number = 0;  // 1 for the first line
  std::string_view text;   // the line as it stands, without its line break
  std::string_view address;
  std::span<const std::string_view> names;  // every host name of the line, in order

  // The host names that the resolver reads: the first kNamesReadPerLine.
  std::span<const std::string_view> ReadNames() const {
    return names.first(std::min(names.size(), kNamesReadPerLine));
  }
  std::optional<std::string_view> Comment() const { return EntryComment(text); }
};

// The address of `line` when it is an entry line to the resolver: RecognizeEntry took it for one
// and ParseIpAddress reads its address (999.1.1.1 passes the first and fails the second);
// nothing otherwise.
inline std::optional<IpAddress> EntryAddress(const HostsLine& line) {
  if (line.host.empty()) return std::nullopt;
  return ParseIpAddress(line.address);
}

// Calls `visit(entry)` with every entry line of `hosts` (see EntryAddress), in file order, of
// those lines for which `may_hold(text)` says true: a line that it rules out is passed by before
// it is recognized, which spares the work on lines that cannot matter to the caller.
template <typename MayHold, typename Visit>
void ForEachHostsEntry(const TextBytes& hosts, MayHold may_hold, Visit visit) {
  std::vector<std::string_view> names;
  std::u16string scratch;
  size_t line_number = 0;
  ForEachTextLine(hosts, [&](std::string_view text, bool unpaired) {
    ++line_number;
    if (!may_hold(text)) return;
    const std::optional<EntrySpans> spans = RecognizeEntry(text, unpaired, scratch);
    if (!spans) return;
    if (!EntryAddress(HostsLine{text, spans->address, spans->host})) return;
    EntryNames(text, spans->host, names);
    visit(HostsEntry{line_number, text, spans->address, names});
  });
}

}  // namespace quarnel
