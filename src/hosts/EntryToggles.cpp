// EntryToggles.cpp: DisableEntry and EnableEntry.
#include "hosts/EntryToggles.h"

#include "files/Errors.h"
#include "hosts/HostsEntries.h"
#include "hosts/HostsPath.h"
#include "hosts/HostsText.h"
#include "text/Utf.h"

namespace quarnel {
namespace {

// `line` without its disable mark (see AfterDisableMark) when it is a disabled entry whose first
// host name is `host`, recognised as any entry line is; nothing otherwise. `scratch` as
// RecognizeEntry takes it.
std::optional<std::string_view> DisabledEntryOf(std::string_view line, bool unpaired,
                                                std::string_view host, std::u16string& scratch) {
  const std::optional<std::string_view> rest = AfterDisableMark(line);
  if (!rest) return std::nullopt;
  const std::optional<EntrySpans> entry = RecognizeEntry(*rest, unpaired, scratch);
  if (!entry || !SameHostName(entry->host, host)) return std::nullopt;
  return rest;
}

// Whether a line of `hosts` is a disabled entry of `host` (see DisabledEntryOf).
bool HasDisabledEntryOf(const TextBytes& hosts, std::string_view host) {
  bool found = false;
  std::u16string scratch;
  ForEachTextLine(hosts, [&](std::string_view text, bool unpaired) {
    found = found || DisabledEntryOf(text, unpaired, host, scratch);
  });
  return found;
}

// Whether `host` is active in `hosts`: an entry line that the resolver reads maps it, as the
// questions see it (ForEachHostsEntry, HostsEntry::Reads).
bool IsActive(const TextBytes& hosts, std::string_view host) {
  bool active = false;
  // Once one is found, no other line needs to be recognized.
  ForEachHostsEntry(
      hosts, [&active](std::string_view) { return !active; },
      [&](const HostsEntry& entry) { active = entry.Reads(host); });
  return active;
}

}  // namespace

std::optional<std::string_view> AfterDisableMark(std::string_view line) {
  if (!line.starts_with('#')) return std::nullopt;
  std::string_view rest = line.substr(1);
  if (!rest.empty() && IsPlainBlank(rest.front())) rest.remove_prefix(1);
  return rest;
}

void DisableEntry(const std::u16string& host) {
  HostsFileTarget target;
  DisableEntry(host, target);
}

void DisableEntry(const std::u16string& host, EditTarget& target) {
  const TextBytes hosts = LoadHostsText();
  const std::string host_bytes = ToUtf8(host);
  // An argument with an unpaired surrogate names no entry, as no line of the file holds one.
  const bool host_well_formed = IsWellFormedUtf16(host);
  LineEdits& output =
      target.Begin(hosts, HostsBefore::kWalkedText, ProtectedTarget::kReplaceKeepingAttributes);
  ForEachHostsLine(hosts, [&](const HostsLine& line) {
    if (IsEntryOf(line, host_bytes, host_well_formed)) {
      output.Replace(line.text, {"# ", line.text});
    } else {
      output.Keep(line.text);
    }
  });
  target.Finish();
}

void EnableEntry(const std::u16string& host) {
  HostsFileTarget target;
  EnableEntry(host, target);
}

void EnableEntry(const std::u16string& host, EditTarget& target) {
  const TextBytes hosts = LoadHostsText();
  if (!IsWellFormedUtf16(host)) return;  // such a name is on no line of the file
  const std::string host_bytes = ToUtf8(host);
  // Looked for before anything is begun: where there is something to enable and the name is
  // active, nothing at all is written. A name active with nothing disabled is left as it is.
  if (HasDisabledEntryOf(hosts, host_bytes) && IsActive(hosts, host_bytes)) {
    throw EEntryActive(host, HostsPath());
  }
  LineEdits& output =
      target.Begin(hosts, HostsBefore::kWalkedText, ProtectedTarget::kReplaceKeepingAttributes);
  std::u16string scratch;
  ForEachTextLine(hosts, [&](std::string_view text, bool unpaired) {
    if (const auto entry = DisabledEntryOf(text, unpaired, host_bytes, scratch)) {
      output.Replace(text, {*entry});
    } else {
      output.Keep(text);
    }
  });
  target.Finish();
}

}  // namespace quarnel
