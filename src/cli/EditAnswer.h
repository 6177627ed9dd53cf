// EditAnswer.h: the JSON documents of an edit and of an error, for programs that run quarnel.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "files/Errors.h"
#include "hosts/OwnedBlocks.h"

namespace quarnel {

// The text of a diff as the inside of a JSON string, gathered one line at a time: each line
// escaped as nlohmann/json escapes it and followed by CR LF, as /n prints it.
class JsonDiffText {
 public:
  void Add(std::string_view line);
  // Drops the lines added so far.
  void Clear() { escaped_.clear(); }
  const std::string& Escaped() const { return escaped_; }

 private:
  std::string escaped_;
};

// Writes {"path", "command", "changed", "diff"} and, given `block`, "block": what an edit did
// (under /n: would do) to the HOSTS file, on one line in UTF-8 ended by CR LF. Raises what
// WriteUtf8Bytes raises.
void WriteEditJson(std::string_view command, bool changed, const JsonDiffText& diff,
                   const std::optional<BlockOutcome>& block);

// Writes {"path", "command", "error": {"kind", "words", "position", "cause", "holders"}} for
// `error`, as WriteEditJson writes; "position" is {"file", "line", "column"} or null.
void WriteErrorJson(std::string_view command, const Exception& error);

}  // namespace quarnel
