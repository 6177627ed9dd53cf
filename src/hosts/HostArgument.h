// HostArgument.h: a host name or address from the command line, as the HOSTS lines hold it.
#pragma once

#include <string>
#include <string_view>

#include "hosts/EntryRecognition.h"

namespace quarnel {

// An argument that a command looks for on the lines of the HOSTS file: its UTF-8 bytes, and
// whether any line can hold it. An argument with an unpaired surrogate is on no line: a line
// that holds one is no entry, and a UTF-8 file holds none.
class HostArgument {
 public:
  // The UTF-16 `argument` as given.
  explicit HostArgument(std::u16string_view argument);

  // The argument as UTF-8, an unpaired surrogate as U+FFFD: what an edit writes and an answer
  // shows.
  const std::string& Bytes() const { return bytes_; }
  // Whether a line can hold the argument.
  bool CanMatch() const { return can_match_; }
  // Whether the host name `name` of a line is the argument (SameHostName).
  bool MatchesName(std::string_view name) const { return can_match_ && SameHostName(name, bytes_); }
  // Whether the word `word` of a line, an address, is the argument byte for byte.
  bool MatchesExactly(std::string_view word) const { return can_match_ && word == bytes_; }

 private:
  std::string bytes_;
  bool can_match_;
};

}  // namespace quarnel
