// TextOutput.h: the bytes written back for a text file, copied only where they change.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace quarnel {

// Collects the lines of a text file to be written as UTF-8, CR LF after every line. Lines kept
// from `input` in their order, each already followed there by CR LF, are not copied: as long as
// nothing else happens, the result is a prefix of `input` itself.
class TextOutput {
 public:
  explicit TextOutput(std::string_view input) : input_(input) {}

  // Writes `line`, a line of the input (a view into it, without its line break).
  void Keep(std::string_view line);
  // Writes a new line made of `pieces`, UTF-8 each.
  void Add(std::initializer_list<std::string_view> pieces);
  // What was written; valid while the input and this object live.
  std::string_view Bytes() const;

 private:
  // Copies the input prefix written so far into `copy_`, from where writing goes on.
  void StartCopy();

  std::string_view input_;
  size_t same_ = 0;  // bytes of the input written as they stand, before any copy
  bool copying_ = false;
  std::string copy_;
};

}  // namespace quarnel
