// TextOutput.cpp: the output written over the walked lines, continued apart where it outgrows them.
#include "hosts/TextOutput.h"

#include <cstring>

namespace quarnel {

size_t TextOutput::LimitAfter(std::string_view line) const {
  const auto end = static_cast<size_t>(line.data() - storage_.data()) + line.size();
  const std::string_view rest = std::string_view(storage_).substr(end, 2);
  if (rest == "\r\n") return end + 2;
  if (!rest.empty() && (rest[0] == '\r' || rest[0] == '\n')) return end + 1;
  return end;
}

bool TextOutput::PutInPlace(std::string_view bytes, size_t limit) {
  if (copying_ || end_ + bytes.size() > limit) return false;
  // The output never passes the line being written, so only bytes already walked are replaced.
  std::memmove(storage_.data() + end_, bytes.data(), bytes.size());
  end_ += bytes.size();
  return true;
}

void TextOutput::Keep(std::string_view line) {
  const size_t limit = copying_ ? 0 : LimitAfter(line);
  if (!copying_ && line.data() == storage_.data() + end_ && limit == end_ + line.size() + 2) {
    end_ = limit;  // already in place, followed by CR LF
    return;
  }
  if (!copying_ && end_ + line.size() + 2 <= limit) {
    std::memmove(storage_.data() + end_, line.data(), line.size());
    std::memcpy(storage_.data() + end_ + line.size(), "\r\n", 2);
    end_ += line.size() + 2;
    return;
  }
  StartRest();
  rest_.append(line);
  rest_ += "\r\n";
}

void TextOutput::Replace(std::string_view line, std::initializer_list<std::string_view> pieces) {
  // Put together first: the pieces may lie where the line is written.
  line_.clear();
  for (std::string_view piece : pieces) line_.append(piece);
  line_ += "\r\n";
  if (PutInPlace(line_, copying_ ? 0 : LimitAfter(line))) return;
  StartRest();
  rest_.append(line_);
}

void TextOutput::Add(std::initializer_list<std::string_view> pieces) {
  line_.clear();
  for (std::string_view piece : pieces) line_.append(piece);
  line_ += "\r\n";
  // After the walk, the whole buffer is free for the output.
  if (PutInPlace(line_, storage_.size())) return;
  StartRest();
  rest_.append(line_);
}

std::array<std::string_view, 2> TextOutput::Pieces() const {
  return {std::string_view(storage_).substr(begin_, end_ - begin_), std::string_view(rest_)};
}

void TextOutput::StartRest() {
  if (copying_) return;
  copying_ = true;
  // Room for the rest of the text with every break grown to CR LF; pages never touched cost no
  // memory. What was written in place stays there as the first piece.
  const size_t size = storage_.size() - end_;
  rest_.reserve(size + size / 2 + 256);
}

}  // namespace quarnel
