// QuestionsModel.h: the answers of /q and /l by a plain walk that recognizes every line of the
// HOSTS file: what the questions' shortcut, which passes by the lines that a search for the
// name's bytes rules out (HostNameSearch), is held against.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace quarnel::test {

// A question's answer in both forms.
struct ModelAnswer {
  bool yes = false;     // an active entry was answered: the run exits with 0, otherwise with 3
  std::string lines;    // the answer as lines, UTF-8, each ended by CR LF
  nlohmann::json json;  // the JSON answer without its "path"
};

// /q `host` on the HOSTS file `hosts`. Raises what DecodeTextBytes raises.
ModelAnswer ModelHostQuery(const std::string& hosts, const std::u16string& host);

// /l, with `mask` or without one, on the HOSTS file `hosts`. Raises what DecodeTextBytes raises.
ModelAnswer ModelEntryList(const std::string& hosts, const std::optional<std::u16string>& mask);

}  // namespace quarnel::test
