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

// The lines of `hosts` that hold the bytes of `host` (ForEachLineHolding), in file order: the
// only lines that can be an entry of it, disabled or not. Found in one search of the text, so that
// the looks below and the write walk only these.
std::vector<std::string_view> LinesHolding(const TextBytes& hosts, const HostArgument& host) {
  std::vector<std::string_view> lines;
  ForEachLineHolding(
      hosts, host, [](std::string_view) {},
      [&lines](std::string_view text) { lines.push_back(text); });
  return lines;
}

// Whether one of `lines` is a disabled entry whose first host name is `host`.
bool HasDisabledEntryOf(const std::vector<std::string_view>& lines, const HostArgument& host,
                        EntryRecognizer& recognizer) {
  for (const std::string_view text : lines) {
    const std::optional<EntrySpans> entry = CommentedOutEntry(text, recognizer);
    if (entry && host.MatchesName(entry->host)) return true;
  }
  return false;
}

// Whether `host` is active in `hosts`, of which `lines` are the lines that hold its bytes: an
// entry line that the resolver reads maps it, as the questions see it (ForEachHostsEntry,
// HostsEntry::Reads). Only such a line can map it.
bool IsActive(const std::vector<std::string_view>& lines, const HostArgument& host,
              EntryRecognizer& recognizer) {
  std::vector<std::string_view> names;
  for (const std::string_view text : lines) {
    const std::optional<EntrySpans> spans = recognizer.Recognize(text);
    if (!spans || !EntryAddress(HostsLine{text, spans->address, spans->host})) continue;
    EntryNames(text, spans->host, names);
    if (HostsEntry{0, text, false, text, spans->address, names}.Reads(host.Bytes())) return true;
  }
  return false;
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
    // The text is searched once; the looks and the write go from one of its hits to the next.
    const std::vector<std::string_view> holding = LinesHolding(hosts, host_argument);
    EntryRecognizer recognizer(hosts);
    if (HasDisabledEntryOf(holding, host_argument, recognizer) &&
        IsActive(holding, host_argument, recognizer)) {
      throw EEntryActive(host, HostsFullPath());
    }
    LineEdits& output = target.Begin(hosts, before, ProtectedTarget::kReplaceKeepingAttributes);
    // The runs of lines between two hits go whole, as ForEachLineHolding passes them.
    const std::string_view text_bytes = hosts.Text();
    size_t pos = 0;
    for (const std::string_view text : holding) {
      const auto start = static_cast<size_t>(text.data() - text_bytes.data());
      if (start != pos) output.KeepLines(text_bytes.substr(pos, start - pos));
      if (const auto entry = CommentedOutEntry(text, recognizer);
          entry && host_argument.MatchesName(entry->host)) {
        output.Replace(text, {*AfterDisableMark(text)});
      } else {
        output.Keep(text);
      }
      pos = NextLineStart(text_bytes, start + text.size());
    }
    if (pos != text_bytes.size()) output.KeepLines(text_bytes.substr(pos));
    target.Finish();
  });
}

}  // namespace quarnel
