// EditAnswer.cpp: the documents framed around values that nlohmann/json writes.
#include "cli/EditAnswer.h"

#include <nlohmann/json.hpp>

#include "cli/Console.h"
#include "cli/ErrorCauses.h"
#include "cli/JsonAnswer.h"
#include "hosts/HostsPath.h"
#include "text/Utf.h"

namespace quarnel {
namespace {

using Json = nlohmann::ordered_json;

// A line number, or null for a block that no longer stands (after /untag).
Json LineJson(size_t line_number) { return line_number == 0 ? Json(nullptr) : Json(line_number); }

Json BlockJson(const BlockOutcome& block) {
  Json shadowed = Json::array();
  for (const ShadowedName& name : block.shadowed) {
    shadowed.push_back(
        Json{{"name", name.name}, {"line", name.line_number}, {"address", name.address}});
  }
  return Json{{"tag", block.tag},
              {"begin_line", LineJson(block.begin_line)},
              {"end_line", LineJson(block.end_line)},
              {"added", block.added},
              {"removed", block.removed},
              {"edited_by_hand", block.edited_by_hand},
              {"shadowed", std::move(shadowed)}};
}

// The programs that hold a file: the service's short name, or null for a program that is none.
Json HoldersJson(const std::vector<FileHolder>& holders) {
  Json list = Json::array();
  for (const FileHolder& holder : holders) {
    list.push_back(
        Json{{"pid", holder.process_id},
             {"name", ToUtf8(holder.name)},
             {"service", holder.service.empty() ? Json(nullptr) : Json(ToUtf8(holder.service))}});
  }
  return list;
}

// Where an error's fault stands; a text that names nothing has a null file.
Json PositionJson(const TextPosition& position) {
  return Json{{"file", position.file.empty() ? Json(nullptr) : Json(ToUtf8(position.file))},
              {"line", position.line},
              {"column", position.column}};
}

}  // namespace

void JsonDiffText::Add(std::string_view line) {
  const std::string quoted = Dumped(Json(line));
  escaped_.append(quoted, 1, quoted.size() - 2);
  escaped_ += "\\r\\n";
}

void WriteEditJson(std::string_view command, bool changed, const JsonDiffText& diff,
                   const std::optional<BlockOutcome>& block) {
  // The diff, which may be the whole file twice, is written from where it was gathered rather
  // than copied into a document.
  std::string head = Dumped(
      Json{{"path", ToUtf8(HostsFullPath())}, {"command", command}, {"changed", changed}});
  head.pop_back();
  head += ",\"diff\":\"";
  WriteUtf8Bytes(head);
  WriteUtf8Bytes(diff.Escaped());
  std::string tail = "\"";
  if (block) {
    tail += ",\"block\":";
    tail += Dumped(BlockJson(*block));
  }
  tail += "}\r\n";
  WriteUtf8Bytes(tail);
}

void WriteErrorJson(std::string_view command, const Exception& error) {
  const CauseRow* cause = FindCause(error.Cause());
  const std::optional<TextPosition>& position = error.Position();
  const Json document{
      {"path", ToUtf8(HostsFullPath())},
      {"command", command},
      {"error", Json{{"kind", ToUtf8(error.Kind())},
                     {"words", ToUtf8(error.Message())},
                     {"position", position ? PositionJson(*position) : Json(nullptr)},
                     {"cause", cause ? Json(cause->name) : Json(nullptr)},
                     {"holders", HoldersJson(error.Holders())}}}};
  WriteUtf8Bytes(Dumped(document) + "\r\n");
}

}  // namespace quarnel
