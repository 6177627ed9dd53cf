// JsonAnswer.cpp: the document's frame around values that nlohmann/json writes.
#include "cli/JsonAnswer.h"

#include <cassert>

#include "cli/Console.h"

namespace quarnel {

std::string Dumped(const nlohmann::ordered_json& value) {
  return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

JsonAnswer::JsonAnswer(const nlohmann::ordered_json& head, std::string_view array_name) {
  assert(head.is_object());
  // "{...}" without its closing brace, so that the array follows the head's members.
  std::string text = Dumped(head);
  text.pop_back();
  if (!head.empty()) text += ',';
  text += Dumped(std::string(array_name));
  text += ":[";
  WriteUtf8Bytes(text);
}

void JsonAnswer::Add(const nlohmann::ordered_json& item) {
  std::string text = first_item_ ? "" : ",";
  first_item_ = false;
  text += Dumped(item);
  WriteUtf8Bytes(text);
}

void JsonAnswer::Finish(const nlohmann::ordered_json& tail) {
  assert(tail.is_object());
  // "{...}" without its opening brace, after the array.
  std::string text = "]";
  if (tail.empty()) {
    text += '}';
  } else {
    text += ',';
    text.append(Dumped(tail), 1);
  }
  text += "\r\n";
  WriteUtf8Bytes(text);
}

}  // namespace quarnel
