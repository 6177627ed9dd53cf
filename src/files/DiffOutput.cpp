// DiffOutput.cpp: hunks with their context made as the walk goes.
#include "files/DiffOutput.h"

#include <algorithm>

namespace quarnel {
namespace {

// Kept lines shown before and after a change.
constexpr size_t kContext = 3;
// New lines are copied into blocks of this size, or of their own size where they are longer.
constexpr size_t kBlockSize = 64 * 1024;

// Whether the line made of `pieces` is `line`.
bool IsSameLine(std::string_view line, std::initializer_list<std::string_view> pieces) {
  for (const std::string_view piece : pieces) {
    if (!line.starts_with(piece)) return false;
    line.remove_prefix(piece.size());
  }
  return line.empty();
}

// A hunk's range on one side, as "start,count"; an empty range starts at the line before it.
std::string Range(size_t start, size_t count) {
  return std::to_string(count == 0 ? start - 1 : start) + "," + std::to_string(count);
}

}  // namespace

DiffOutput::DiffOutput(std::string path, OldSide old_side,
                       std::function<void(std::string_view)> emit)
    : path_(std::move(path)), old_side_(old_side), emit_(std::move(emit)) {}

DiffOutput::~DiffOutput() = default;

void DiffOutput::Keep(std::string_view line) {
  if (old_side_ == OldSide::kEmpty) {
    AddLine({'+', line});
    return;
  }
  KeepLine(line);
}

void DiffOutput::Replace(std::string_view line, std::initializer_list<std::string_view> pieces) {
  if (old_side_ == OldSide::kWalkedText && IsSameLine(line, pieces)) {
    KeepLine(line);
    return;
  }
  if (old_side_ == OldSide::kWalkedText) Drop(line);
  Add(pieces);
}

void DiffOutput::Drop(std::string_view line) {
  if (old_side_ == OldSide::kEmpty) return;
  BeginChange();
  lines_.push_back({'-', line});
  ++old_count_;
  ++old_lines_;
}

void DiffOutput::Add(std::initializer_list<std::string_view> pieces) {
  AddLine({'+', Own(pieces)});
}

bool DiffOutput::Finish() {
  if (open_) CloseHunk();
  return changed_;
}

void DiffOutput::KeepLine(std::string_view line) {
  ++old_lines_;
  ++new_lines_;
  if (open_) {
    EndChangeRun();
    if (trailing_ == 2 * kContext) {
      // Too far from the next change to join it: the hunk ends.
      CloseHunk();
    } else {
      lines_.push_back({' ', line});
      ++trailing_;
      ++old_count_;
      ++new_count_;
    }
  }
  recent_[recent_next_] = line;
  recent_next_ = (recent_next_ + 1) % kContext;
  if (recent_count_ < kContext) ++recent_count_;
}

std::string_view DiffOutput::Own(std::initializer_list<std::string_view> pieces) {
  size_t size = 0;
  for (const std::string_view piece : pieces) size += piece.size();
  if (blocks_.empty() || used_ + size > block_size_) {
    block_size_ = std::max(kBlockSize, size);
    blocks_.emplace_back(new char[block_size_]);
    used_ = 0;
  }
  char* const line = blocks_.back().get() + used_;
  for (const std::string_view piece : pieces)
    used_ += piece.copy(blocks_.back().get() + used_, piece.size());
  return std::string_view(line, size);
}

void DiffOutput::AddLine(HunkLine line) {
  BeginChange();
  added_.push_back(line);
  ++new_count_;
  ++new_lines_;
}

void DiffOutput::BeginChange() {
  changed_ = true;
  if (!open_) {
    open_ = true;
    old_start_ = old_lines_ - recent_count_ + 1;
    new_start_ = new_lines_ - recent_count_ + 1;
    for (size_t i = 0; i < recent_count_; ++i) {
      lines_.push_back({' ', recent_[(recent_next_ + kContext - recent_count_ + i) % kContext]});
    }
    old_count_ = new_count_ = recent_count_;
  }
  trailing_ = 0;
  recent_count_ = 0;
}

void DiffOutput::EndChangeRun() {
  lines_.insert(lines_.end(), added_.begin(), added_.end());
  added_.clear();
}

void DiffOutput::CloseHunk() {
  EndChangeRun();
  if (trailing_ > kContext) {
    // Kept lines past the context were held only in case the next change came near.
    const size_t extra = trailing_ - kContext;
    lines_.resize(lines_.size() - extra);
    old_count_ -= extra;
    new_count_ -= extra;
  }
  if (!headers_written_) {
    emit_("--- " + path_);
    emit_("+++ " + path_);
    headers_written_ = true;
  }
  emit_("@@ -" + Range(old_start_, old_count_) + " +" + Range(new_start_, new_count_) + " @@");
  for (const HunkLine& line : lines_) {
    scratch_.assign(1, line.mark);
    scratch_.append(line.text);
    emit_(scratch_);
  }
  lines_.clear();
  blocks_.clear();
  open_ = false;
}

}  // namespace quarnel
