// Questions.cpp: the answers of /q, /l and /check, as lines or as JSON.
#include "cli/Questions.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "cli/Console.h"
#include "cli/JsonAnswer.h"
#include "hosts/EntryRecognition.h"
#include "hosts/HostArgument.h"
#include "hosts/HostsEntries.h"
#include "hosts/HostsPath.h"
#include "hosts/OwnedBlocks.h"
#include "platform/Platform.h"
#include "resolver/HostMask.h"
#include "text/HostNameSearch.h"
#include "resolver/HostsCheck.h"
#include "text/Utf.h"

namespace quarnel {
namespace {

using Json = nlohmann::ordered_json;

// The HOSTS text is checked UTF-8, so any view into it decodes.
std::u16string FromHostsText(std::string_view text) { return FromUtf8Lenient(text); }

// An entry as JSON, with `names` (those of its names that are answered).
Json EntryJson(const HostsEntry& entry, std::span<const std::string_view> names) {
  // Made an array from the start, because a default Json is null and an entry without names would
  // then be written as null instead of [].
  Json json_names = Json::array();
  for (std::string_view name : names) json_names.push_back(name);
  const std::optional<std::string_view> comment = entry.Comment();
  // The ordered_json type keeps the members in the order given here, which is the order readers of
  // the output see.
  return Json{{"line", entry.line_number},
              {"address", entry.address},
              {"names", std::move(json_names)},
              {"comment", comment ? Json(*comment) : Json(nullptr)},
              {"disabled", entry.disabled}};
}

// The HOSTS file named as the error report names it.
Json PathJson() { return Json{{"path", ToUtf8(HostsFullPath())}}; }

// Only a count of exactly 1 takes the singular, so 0 gives the plural: "0 lines", "1 line", "2
// lines".
std::string Counted(size_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// The answer of /check for `text`, the file `file` at `full_path`.
Answer AnswerCheck(const TextBytes& text, CheckedFile file, const std::u16string& full_path,
                   AnswerForm form) {
  // Optional because constructing a JsonAnswer already writes the head to the output; in the line
  // form it must not exist at all. Later code tests it to tell the two forms apart.
  std::optional<JsonAnswer> json;
  if (form == AnswerForm::kJson) json.emplace(Json{{"path", ToUtf8(full_path)}}, "findings");
  size_t findings = 0;
  // Findings are written while the text is walked, not collected first. The number of lines is
  // known only when the walk returns, which is why it stands in the JSON tail and not in the head.
  const size_t lines = CheckHostsText(text, file, [&](const Finding& finding) {
    ++findings;
    if (json) {
      json->Add(Json{{"line", finding.line_number},
                     {"kind", FindingKindName(finding.kind)},
                     {"words", finding.words}});
    } else {
      WriteLineBuffered(u"line " + FromHostsText(std::to_string(finding.line_number)) + u": " +
                        FromHostsText(finding.words));
    }
  });
  if (json) {
    json->Finish(Json{{"lines", lines}});
  } else {
    const std::string counted =
        findings == 0 ? "No findings" : Counted(findings, "finding", "findings");
    WriteLineBuffered(FromHostsText(counted + " in " + Counted(lines, "line", "lines")));
  }
  // The sense is reversed from the other questions: finding nothing is the good answer, so 0
  // findings give kYes and a single one gives kNo.
  return findings == 0 ? Answer::kYes : Answer::kNo;
}

}  // namespace

// The file is loaded and the host argument made before the JSON head is written. An error in
// either step therefore leaves no half document ahead of the error's own JSON.
Answer AnswerHostQuery(const std::u16string& host, AnswerForm form) {
  const TextBytes hosts = LoadHostsText();
  const HostArgument host_argument(host);
  std::optional<JsonAnswer> json;
  if (form == AnswerForm::kJson) {
    Json head = PathJson();
    head["host"] = host_argument.Bytes();
    json.emplace(head, "entries");
  }
  bool found = false;
  HostNameSearch search(host_argument.Bytes(), hosts.Text());
  // A coarse filter on raw text: a hit proves nothing, since "example.com" also occurs within
  // "app.example.com". The callback below therefore tests each entry it gets against the names the
  // resolver reads.
  const auto may_hold = [&](std::string_view text) {
    return host_argument.CanMatch() && search.FoundIn(text);
  };
  ForEachHostsEntry(hosts, may_hold, [&](const HostsEntry& entry) {
    if (!host_argument.CanMatch() || !entry.Reads(host_argument.Bytes())) return;
    // A disabled entry maps nothing: it is shown in JSON alone, marked, and answers no question.
    if (json) json->Add(EntryJson(entry, entry.ReadNames()));
    // Comes after the JSON item but before found is set, so a host with disabled entries alone
    // gives a JSON document that lists them and still answers kNo.
    if (entry.disabled) return;
    found = true;
    if (!json) WriteLineBuffered(FromHostsText(entry.text));
  }, DisabledEntries::kHandOut);
  if (json) json->Finish(Json::object());
  return found ? Answer::kYes : Answer::kNo;
}

// Works like AnswerHostQuery, but picks single names within an entry, so an entry may be answered
// with only part of its names.
Answer AnswerEntryList(const std::optional<std::u16string>& mask, AnswerForm form) {
  const TextBytes hosts = LoadHostsText();
  const std::string mask_bytes = mask ? ToUtf8(*mask) : std::string();
  std::optional<JsonAnswer> json;
  if (form == AnswerForm::kJson) {
    Json head = PathJson();
    // A missing mask is written as null, so a reader can tell it from any mask that was given.
    head["mask"] = mask ? Json(mask_bytes) : Json(nullptr);
    json.emplace(head, "entries");
  }
  bool listed = false;
  // Kept outside the callback so that its storage is reused from entry to entry; the callback must
  // clear it first, or names of earlier entries would be listed again.
  std::vector<std::string_view> names;
  // Only a literal piece of the mask can be searched for in the raw text; the wildcards are left
  // to MatchesHostMask, which decides name by name.
  HostNameSearch search(LongestLiteral(mask_bytes), hosts.Text());
  const auto may_hold = [&](std::string_view text) { return search.FoundIn(text); };
  ForEachHostsEntry(hosts, may_hold, [&](const HostsEntry& entry) {
    names.clear();
    for (std::string_view name : entry.ReadNames()) {
      if (!mask || MatchesHostMask(name, mask_bytes)) names.push_back(name);
    }
    if (names.empty()) return;
    if (json) json->Add(EntryJson(entry, names));
    if (entry.disabled) return;
    listed = true;
    // The JSON item already holds all matching names of the entry, while the line form needs one
    // line for each name.
    if (json) return;
    std::u16string line = FromHostsText(entry.address);
    line += u'\t';
    const size_t name_start = line.size();
    for (std::string_view name : names) {
      line.resize(name_start);
      line += FromHostsText(name);
      WriteLineBuffered(line);
    }
  }, DisabledEntries::kHandOut);
  if (json) json->Finish(Json::object());
  return listed ? Answer::kYes : Answer::kNo;
}

Answer AnswerHostsCheck(AnswerForm form) {
  return AnswerCheck(ReadTextBytesLeniently(HostsPath()), CheckedFile::kHosts, HostsFullPath(),
                     form);
}

// The file is opened by the path as given; the full path serves only to name it in the JSON head
// and does not appear in the line form.
Answer AnswerFileCheck(const std::u16string& path, AnswerForm form) {
  return AnswerCheck(ReadTextBytesLeniently(path), CheckedFile::kGiven,
                     CurrentPlatform().GetFullPath(path), form);
}

Answer AnswerOwnedBlocks(AnswerForm form) {
  const TextBytes hosts = LoadHostsText();
  // All blocks are listed before any output starts, so an error raised while listing them comes
  // before the JSON head.
  const std::vector<OwnedBlock> blocks = ListOwnedBlocks(hosts);
  if (form == AnswerForm::kJson) {
    JsonAnswer json(PathJson(), "blocks");
    for (const OwnedBlock& block : blocks) {
      json.Add(Json{{"tag", block.tag},
                    {"begin_line", block.begin_line},
                    {"end_line", block.end_line},
                    {"entries", block.entries},
                    {"edited_by_hand", block.edited_by_hand}});
    }
    json.Finish(Json::object());
  } else {
    // Without blocks this form writes nothing and the answer kNo alone tells the caller, whereas
    // the JSON form still writes a document with an empty array.
    for (const OwnedBlock& block : blocks) {
      WriteLineBuffered(FromHostsText(block.tag + "\t" + std::to_string(block.begin_line) + "-" +
                                      std::to_string(block.end_line) + "\t" +
                                      std::to_string(block.entries) + "\t" +
                                      (block.edited_by_hand ? "edited by hand" : "as written")));
    }
  }
  return blocks.empty() ? Answer::kNo : Answer::kYes;
}

}  // namespace quarnel
