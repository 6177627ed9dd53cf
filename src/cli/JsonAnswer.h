// JsonAnswer.h: one JSON document on standard output, written while its array is walked.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace quarnel {

// A JSON object of `head`'s members, an array named `array_name` whose items are written one at
// a time, and `tail`'s members, on one line that ends in CR LF, through WriteUtf8Bytes. Every
// name and value is written by nlohmann/json; text that is not UTF-8 is written as U+FFFD.
// Raises what WriteUtf8Bytes raises.
class JsonAnswer {
 public:
  JsonAnswer(const nlohmann::ordered_json& head, std::string_view array_name);
  JsonAnswer(const JsonAnswer&) = delete;
  JsonAnswer& operator=(const JsonAnswer&) = delete;

  // Writes `item` as the array's next item.
  void Add(const nlohmann::ordered_json& item);
  // Closes the array, writes `tail`'s members and closes the object.
  void Finish(const nlohmann::ordered_json& tail);

 private:
  bool first_item_ = true;
};

// `value` as JSON text on one line, UTF-8, text that is not UTF-8 written as U+FFFD.
std::string Dumped(const nlohmann::ordered_json& value);

}  // namespace quarnel
