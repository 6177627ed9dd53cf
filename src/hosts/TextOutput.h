// TextOutput.h: the bytes written back for a text file, made over the file's own buffer.
#pragma once

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

#include "hosts/TextBytes.h"

namespace quarnel {

// Collects the lines of a text file to be written as UTF-8, CR LF after every line, while the
// file's lines are walked in order. The result is made in the file's own buffer, over the lines
// already walked, as long as it fits there (a line kept where it stands and already followed by
// CR LF is not even moved); only where it outgrows them is the rest continued in a buffer of its
// own, so the output is at most two pieces and nothing is held twice. Lines of `text` not passed
// to Keep or Replace are left out.
class TextOutput {
 public:
  explicit TextOutput(TextBytes& text) : storage_(text.storage), begin_(text.begin), end_(begin_) {}

  // Writes `line`, the line of the text that the walk is at (a view into it, without its break).
  void Keep(std::string_view line);
  // Writes the line made of `pieces` in place of `line`, the line that the walk is at. The pieces
  // may be views into `line`.
  void Replace(std::string_view line, std::initializer_list<std::string_view> pieces);
  // Writes a new line made of `pieces` after the walk has ended.
  void Add(std::initializer_list<std::string_view> pieces);
  // What was written, in order: the part made in the text's buffer, then the rest (empty while
  // everything fits). Valid while the text and this object live.
  std::array<std::string_view, 2> Pieces() const;

 private:
  // Where the break after `line` ends, as an offset in the buffer: how far writing may reach.
  size_t LimitAfter(std::string_view line) const;
  // Writes `bytes` at the end of the output, when it fits before `limit` in the buffer.
  bool PutInPlace(std::string_view bytes, size_t limit);
  // Continues the output in `rest_`.
  void StartRest();

  std::string& storage_;
  size_t begin_;
  size_t end_;            // the end of the output in `storage_`
  bool copying_ = false;  // the output goes on in `rest_`
  std::string rest_;
  std::string line_;  // a new line being put together, reused
};

}  // namespace quarnel
