// QuestionsModel.cpp: /q and /l over every entry line, none passed by.
#include "model/QuestionsModel.h"

#include <algorithm>
#include <span>
#include <string_view>
#include <vector>

#include "files/TextBytes.h"
#include "hosts/EntryRecognition.h"
#include "hosts/HostsEntries.h"
#include "resolver/HostMask.h"
#include "text/Utf.h"

namespace quarnel::test {
namespace {

using Json = nlohmann::json;

// The names come separately from the entry because /l passes only those that its mask lets
// through, while /q passes every name read.
Json EntryJson(const HostsEntry& entry, std::span<const std::string_view> names) {
  Json json_names = Json::array();
  for (std::string_view name : names) json_names.push_back(name);
  // An entry without a comment gets null, which keeps it apart from one whose comment is empty
  // text.
  const std::optional<std::string_view> comment = entry.Comment();
  return Json{{"line", entry.line_number},
              {"address", entry.address},
              {"names", std::move(json_names)},
              {"comment", comment ? Json(*comment) : Json(nullptr)},
              {"disabled", entry.disabled}};
}

// Calls `visit(entry)` with every entry line of `hosts`, disabled ones too: no line is ruled out.
template <typename Visit>
void ForEveryEntry(const std::string& hosts, Visit visit) {
  ForEachHostsEntry(
      DecodeTextBytes(hosts), [](std::string_view) { return true; }, visit,
      DisabledEntries::kHandOut);
}

}  // namespace

ModelAnswer ModelHostQuery(const std::string& hosts, const std::u16string& host) {
  const std::string host_bytes = ToUtf8(host);
  // The entries start as an explicit empty array, so an answer without a match holds [] and not
  // null.
  ModelAnswer answer{false, "", Json{{"host", host_bytes}, {"entries", Json::array()}}};
  ForEveryEntry(hosts, [&](const HostsEntry& entry) {
    // A host with an unpaired surrogate names nothing: no line holds one.
    if (!IsWellFormedUtf16(host)) return;
    const auto read = entry.ReadNames();
    // One equal name is enough, and the entry is then answered with all its names, not just the
    // one asked for.
    if (std::none_of(read.begin(), read.end(),
                     [&](std::string_view name) { return SameHostName(name, host_bytes); })) {
      return;
    }
    answer.json["entries"].push_back(EntryJson(entry, read));
    // A disabled entry is already in the JSON but adds no line and leaves yes as it is, so a host
    // with disabled entries alone is listed there while the run still exits with 3.
    if (entry.disabled) return;
    answer.yes = true;
    answer.lines += std::string(entry.text) + "\r\n";
  });
  return answer;
}

ModelAnswer ModelEntryList(const std::string& hosts, const std::optional<std::u16string>& mask) {
  const std::optional<std::string> mask_bytes =
      mask ? std::optional<std::string>(ToUtf8(*mask)) : std::nullopt;
  ModelAnswer answer{
      false, "",
      Json{{"mask", mask_bytes ? Json(*mask_bytes) : Json(nullptr)}, {"entries", Json::array()}}};
  ForEveryEntry(hosts, [&](const HostsEntry& entry) {
    std::vector<std::string_view> names;
    for (std::string_view name : entry.ReadNames()) {
      // Without a mask each name that was read is kept.
      if (!mask_bytes || MatchesHostMask(name, *mask_bytes)) names.push_back(name);
    }
    // An entry none of whose names pass is left out of both forms.
    if (names.empty()) return;
    answer.json["entries"].push_back(EntryJson(entry, names));
    if (entry.disabled) return;
    answer.yes = true;
    for (std::string_view name : names) {
      answer.lines += std::string(entry.address) + "\t" + std::string(name) + "\r\n";
    }
  });
  return answer;
}

}  // namespace quarnel::test
