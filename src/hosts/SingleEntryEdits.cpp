// SingleEntryEdits.cpp: AddEntry and RemoveEntry.
#include "hosts/SingleEntryEdits.h"

#include "hosts/FileBytes.h"
#include "hosts/HostsPath.h"
#include "hosts/HostsText.h"
#include "hosts/TextOutput.h"
#include "text/Utf.h"

namespace quarnel {
namespace {

// Whether `line` is an entry of the host name `host`; an argument with an unpaired surrogate
// names no entry, as no line of the file holds one.
bool IsEntryOf(const HostsLine& line, std::string_view host, bool host_well_formed) {
  return host_well_formed && !line.host.empty() && SameHostName(line.host, host);
}

}  // namespace

void AddEntry(const std::u16string& address, const std::u16string& host) {
  TextBytes hosts = LoadHostsTextOrDefault();
  const std::string address_bytes = ToUtf8(address), host_bytes = ToUtf8(host);
  const bool host_well_formed = IsWellFormedUtf16(host);
  TextOutput output(hosts);
  bool placed = false;
  ForEachHostsLine(hosts, [&](const HostsLine& line) {
    if (!IsEntryOf(line, host_bytes, host_well_formed)) {
      output.Keep(line.text);
    } else if (!placed) {
      output.Replace(line.text, {address_bytes, " ", host_bytes});
      placed = true;
    }
  });
  if (!placed) output.Add({address_bytes, " ", host_bytes});
  SaveHostsText(output.Pieces());
}

void RemoveEntry(const std::u16string& host) {
  TextBytes hosts = LoadHostsText();
  const std::string host_bytes = ToUtf8(host);
  const bool host_well_formed = IsWellFormedUtf16(host);
  TextOutput output(hosts);
  ForEachHostsLine(hosts, [&](const HostsLine& line) {
    if (!IsEntryOf(line, host_bytes, host_well_formed)) output.Keep(line.text);
  });
  SaveHostsText(output.Pieces());
}

}  // namespace quarnel
