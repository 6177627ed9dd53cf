// TextOutput.cpp: kept lines as views into the input until the first change, then one copy.
#include "hosts/TextOutput.h"

namespace quarnel {

void TextOutput::Keep(std::string_view line) {
  if (!copying_ && line.data() == input_.data() + same_ &&
      input_.substr(same_ + line.size(), 2) == "\r\n") {
    same_ += line.size() + 2;
    return;
  }
  StartCopy();
  copy_.append(line);
  copy_ += "\r\n";
}

void TextOutput::Add(std::initializer_list<std::string_view> pieces) {
  StartCopy();
  for (std::string_view piece : pieces) copy_.append(piece);
  copy_ += "\r\n";
}

std::string_view TextOutput::Bytes() const {
  return copying_ ? std::string_view(copy_) : input_.substr(0, same_);
}

void TextOutput::StartCopy() {
  if (copying_) return;
  copying_ = true;
  // Room for the input with every break grown to CR LF; pages never touched cost no memory.
  copy_.reserve(input_.size() + input_.size() / 2 + 256);
  copy_.assign(input_.substr(0, same_));
}

}  // namespace quarnel
