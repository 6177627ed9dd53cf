// TextOutput.cpp: the walked lines written as they come, kept ones from the text's own bytes.
#include "files/TextOutput.h"

#include <algorithm>
#include <cassert>

#include "files/FileBytes.h"

namespace quarnel {
namespace {

constexpr std::string_view kLineBreak = kCrLf;
// Enough new lines to write them in few calls, few enough to stay small beside the text.
constexpr size_t kBufferSize = 64 * 1024;
// As many pieces as one gathered write takes on POSIX systems.
constexpr size_t kMaxPending = 1024;
// Bytes of the text up to this many between two replaced words are copied beside them rather
// than written as a piece of their own: a piece costs a gathered write more than a short copy.
constexpr size_t kCopyLimit = 256;

}  // namespace

TextOutput::TextOutput(const TextBytes& text, std::u16string path, ProtectedTarget protected_target,
                       std::optional<std::string_view> target_now,
                       std::optional<FileVersion> expected)
    : text_(text.Text()),
      writes_(true),
      path_(std::move(path)),
      protected_target_(protected_target),
      expected_(std::move(expected)),
      target_now_(target_now),
      buffer_(std::make_unique<char[]>(kBufferSize)) {
  pending_.reserve(kMaxPending);
  if (!target_now_) Diverge();
}

TextOutput::TextOutput(const TextBytes& text, std::optional<std::string_view> target_now)
    : text_(text.Text()),
      writes_(false),
      protected_target_(ProtectedTarget::kRefuse),
      target_now_(target_now),
      buffer_(std::make_unique<char[]>(kBufferSize)) {}

TextOutput::~TextOutput() = default;

void TextOutput::Keep(std::string_view line) {
  if (Settled()) return;
  const char* const end = line.data() + line.size();
  const bool followed_by_break =
      text_.substr(static_cast<size_t>(end - text_.data())).starts_with(kLineBreak);
  if (followed_by_break && line.data() == run_end_) {
    run_end_ = end + kLineBreak.size();
    return;
  }
  EndRun();
  if (followed_by_break) {
    run_begin_ = line.data();
    run_end_ = end + kLineBreak.size();
    return;
  }
  Put(line);
  Put(kLineBreak);
}

void TextOutput::KeepLines(std::string_view lines) {
  if (Settled() || lines.empty()) return;
  if (!lines.ends_with(kLineBreak) || !AllBreaksAreCrLf(lines)) {
    LineEdits::KeepLines(lines);
    return;
  }
  KeepCrLfLines(lines);
}

void TextOutput::KeepCrLfLines(std::string_view lines) {
  if (Settled() || lines.empty()) return;
  assert(lines.ends_with(kLineBreak));
  if (lines.data() != run_end_) {
    EndRun();
    run_begin_ = lines.data();
  }
  run_end_ = lines.data() + lines.size();
}

void TextOutput::Replace(std::string_view, std::initializer_list<std::string_view> pieces) {
  PutNewLine(pieces);
}

void TextOutput::ReplaceWords(std::string_view lines, std::span<const std::string_view> words,
                              std::string_view with) {
  if (Settled() || lines.empty()) return;
  // Line by line before the output differs from the target (each line is compared as it comes),
  // for a long word, and where a break is to be written anew.
  if (!replacement_ || with.size() > kCopyLimit || !lines.ends_with(kLineBreak) ||
      !AllBreaksAreCrLf(lines)) {
    LineEdits::ReplaceWords(lines, words, with);
    return;
  }
  const char* from = lines.data();
  for (size_t next = 0; next != words.size();) {
    // As many words as the buffer has room for, and the short runs of bytes before them, copied
    // into one piece.
    char* out = OpenCopy(0);
    const char* const limit = buffer_.get() + kBufferSize;
    for (; next != words.size(); ++next) {
      const std::string_view word = words[next];
      const auto kept = static_cast<size_t>(word.data() - from);
      if (kept > kCopyLimit || static_cast<size_t>(limit - out) < kept + with.size()) break;
      out = std::copy(from, word.data(), out);
      out = std::copy(with.begin(), with.end(), out);
      from = word.data() + word.size();
    }
    CloseCopy(out);
    if (next == words.size()) break;
    // A long run of bytes before the word, or a full buffer.
    PutTextBytes(from, words[next].data());
    PutCopy(with);
    from = words[next].data() + words[next].size();
    ++next;
  }
  PutTextBytes(from, lines.data() + lines.size());
}

void TextOutput::Drop(std::string_view) { EndRun(); }

void TextOutput::Add(std::initializer_list<std::string_view> pieces) { PutNewLine(pieces); }

bool TextOutput::Finish() {
  EndRun();
  // The very bytes that are there already: nothing to write.
  if (target_now_ && repeated_ == target_now_->size()) return false;
  if (!writes_) return true;
  if (!replacement_) Diverge();
  // Written even when nothing is left: an empty file is written too, and may fail as any other.
  const FileResult written = replacement_->Write(pending_);
  if (!written.ok()) ThrowWriteError(path_, written);
  const FileResult result = replacement_->Commit();
  if (!result.ok()) ThrowWriteError(path_, result);
  return true;
}

void TextOutput::EndRun() {
  if (run_begin_ == run_end_) return;
  const std::string_view run(run_begin_, static_cast<size_t>(run_end_ - run_begin_));
  run_begin_ = run_end_ = nullptr;
  Put(run);
}

void TextOutput::PutNewLine(std::initializer_list<std::string_view> pieces) {
  if (Settled()) return;
  EndRun();
  size_t size = kLineBreak.size();
  for (const std::string_view piece : pieces) size += piece.size();
  // Written out first when full: the views in `pending_` must not see the buffer change.
  if (buffered_ + size > kBufferSize || pending_.size() == kMaxPending) WritePending();
  if (size > kBufferSize) {
    // A line longer than the buffer is written by itself, at once.
    std::string line;
    for (const std::string_view piece : pieces) line.append(piece);
    line.append(kLineBreak);
    Put(line);
    WritePending();
    return;
  }
  const size_t start = buffered_;
  char* out = buffer_.get() + start;
  for (const std::string_view piece : pieces) out = std::copy(piece.begin(), piece.end(), out);
  std::copy(kLineBreak.begin(), kLineBreak.end(), out);
  buffered_ += size;
  const std::string_view line(buffer_.get() + start, size);
  if (!replacement_) {
    Put(line);
    // Repeated, it need not be kept.
    if (!replacement_) buffered_ = start;
    return;
  }
  // A new line right after the one before it in the buffer joins its piece.
  if (!pending_.empty() && pending_.back().data() + pending_.back().size() == line.data()) {
    pending_.back() = std::string_view(pending_.back().data(), pending_.back().size() + size);
    return;
  }
  Put(line);
}

void TextOutput::PutTextBytes(const char* begin, const char* end) {
  if (begin == end) return;
  if (begin == run_end_) {
    run_end_ = end;
    return;
  }
  if (static_cast<size_t>(end - begin) > kCopyLimit) {
    EndRun();
    run_begin_ = begin;
    run_end_ = end;
    return;
  }
  char* const copy = OpenCopy(static_cast<size_t>(end - begin));
  CloseCopy(std::copy(begin, end, copy));
}

void TextOutput::PutCopy(std::string_view piece) {
  char* const copy = OpenCopy(piece.size());
  CloseCopy(std::copy(piece.begin(), piece.end(), copy));
}

char* TextOutput::OpenCopy(size_t size) {
  EndRun();
  // Written out first when full: the views in `pending_` must not see the buffer change.
  if (buffered_ + size > kBufferSize || pending_.size() == kMaxPending) WritePending();
  char* const at = buffer_.get() + buffered_;
  if (pending_.empty() || pending_.back().data() + pending_.back().size() != at) {
    pending_.emplace_back(at, 0);
  }
  return at;
}

void TextOutput::CloseCopy(const char* end) {
  const auto copied = static_cast<size_t>(end - (buffer_.get() + buffered_));
  buffered_ += copied;
  std::string_view& piece = pending_.back();
  piece = std::string_view(piece.data(), piece.size() + copied);
  if (piece.empty()) pending_.pop_back();
}

void TextOutput::Put(std::string_view piece) {
  if (target_now_) {
    const std::string_view now = target_now_->substr(repeated_, piece.size());
    // A run of kept lines of the very text is its own bytes: no need to compare them.
    if (now.size() == piece.size() && (now.data() == piece.data() || now == piece)) {
      repeated_ += piece.size();
      return;
    }
    Diverge();
  }
  if (Settled()) return;
  if (pending_.size() == kMaxPending) WritePending();
  pending_.push_back(piece);
}

void TextOutput::Diverge() {
  if (writes_) {
    replacement_ = BeginFileReplacement(path_, protected_target_, expected_);
    if (repeated_ > 0) pending_.push_back(target_now_->substr(0, repeated_));
  }
  target_now_.reset();
}

void TextOutput::WritePending() {
  if (!pending_.empty()) {
    const FileResult result = replacement_->Write(pending_);
    if (!result.ok()) ThrowWriteError(path_, result);
  }
  pending_.clear();
  buffered_ = 0;
}

}  // namespace quarnel
