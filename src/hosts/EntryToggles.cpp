// EntryToggles.cpp: DisableEntry and EnableEntry.
#include "hosts/EntryToggles.h"

#include "files/Errors.h"
#include "hosts/HostsEntries.h"
#include "hosts/HostsPath.h"
#include "hosts/HostsText.h"

namespace quarnel {
namespace {

// The entry that `line` holds behind "#" and at most one blank, when it is a disabled entry
// (recognised as any entry line is, by `recognizer`).
std::optional<EntrySpans> CommentedOutEntry(std::string_view line, EntryRecognizer& recognizer) {
  const std::optional<std::string_view> rest = AfterDisableMark(line);
  if (!rest) return std::nullopt;
  return recognizer.Recognize(*rest);
}

// Whether a line of `hosts` is a disabled entry whose first host name is `host`. Only the lines
// that hold the bytes of `host` can be one.
bool HasDisabledEntryOf(const TextBytes& hosts, const HostArgument& host) {
  bool found = false;
  EntryRecognizer recognizer(hosts);
  ForEachLineHolding(
      hosts, host, [](std::string_view) {},
      [&](std::string_view text) {
        if (found) return;
        const std::optional<EntrySpans> entry = CommentedOutEntry(text, recognizer);
        found = entry && host.MatchesName(entry->host);
      });
  return found;
}

// Whether `host` is active in `hosts`: an entry line that the resolver reads maps it, as the
// questions see it (ForEachHostsEntry, HostsEntry::Reads).
bool IsActive(const TextBytes& hosts, const HostArgument& host) {
  bool active = false;
  EntryRecognizer recognizer(hosts);
  std::vector<std::string_view> names;
  // Only the lines that hold the name's bytes can map it (ForEachLineHolding); once one is
  // found, no other line needs to be recognized. Each is read as ForEachHostsEntry reads it.
  ForEachLineHolding(
      hosts, host, [](std::string_view) {},
      [&](std::string_view text) {
        if (active) return;
        const std::optional<EntrySpans> spans = recognizer.Recognize(text);
        if (!spans || !EntryAddress(HostsLine{text, spans->address, spans->host})) return;
        EntryNames(text, spans->host, names);
        active = HostsEntry{0, text, false, text, spans->address, names}.Reads(host.Bytes());
      });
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
  const HostArgument host_argument(host);
  target.EditHostsFile(HostsMissing::kRaise, [&](const TextBytes& hosts, HostsBefore before) {
    LineEdits& output = target.Begin(hosts, before, ProtectedTarget::kReplaceKeepingAttributes);
    ForEachHostsLineHolding(hosts, host_argument, output, [&](const HostsLine& line) {
      if (IsEntryOf(line, host_argument)) {
        output.Replace(line.text, {"# ", line.text});
      } else {
        output.Keep(line.text);
      }
    });
    target.Finish();
  });
}

void EnableEntry(const std::u16string& host) {
  HostsFileTarget target;
  EnableEntry(host, target);
}

void EnableEntry(const std::u16string& host, EditTarget& target) {
  const HostArgument host_argument(host);
  target.EditHostsFile(HostsMissing::kRaise, [&](const TextBytes& hosts, HostsBefore before) {
    if (!host_argument.CanMatch()) return;  // such a name is on no line of the file
    // Looked for before anything is begun: where there is something to enable and the name is
    // active, nothing at all is written. A name active with nothing disabled is left as it is.
    if (HasDisabledEntryOf(hosts, host_argument) && IsActive(hosts, host_argument)) {
      throw EEntryActive(host, HostsFullPath());
    }
    LineEdits& output = target.Begin(hosts, before, ProtectedTarget::kReplaceKeepingAttributes);
    EntryRecognizer recognizer(hosts);
    ForEachLineHolding(
        hosts, host_argument, [&output](std::string_view lines) { output.KeepLines(lines); },
        [&](std::string_view text) {
          if (const auto entry = CommentedOutEntry(text, recognizer);
              entry && host_argument.MatchesName(entry->host)) {
            output.Replace(text, {*AfterDisableMark(text)});
          } else {
            output.Keep(text);
          }
        });
    target.Finish();
  });
}

}  // namespace quarnel
