// TextOutput.h: the lines of a text file being walked, written as they come into the file that
// replaces a target.
#pragma once

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/LineEdits.h"
#include "files/TextBytes.h"
#include "platform/Platform.h"

namespace quarnel {

// Takes what a walk over the lines of `text` does with each line, in order, and writes the result
// as UTF-8 with CR LF after every line into a new file that replaces the file at `path` when
// Finish is called (as WriteFileBytes replaces it; a protected target as `protected_target` says).
// Nothing of the text is copied: a kept line is written from the text's own bytes, runs of kept
// lines already followed by CR LF in one piece; only new lines pass through a small buffer.
// Dropped before Finish, the new file is abandoned and the target stays as it was. Where the bytes
// of the target as it is now are given (`target_now`), a result of the very same bytes is not
// written at all: no temporary file, no replace; the file is begun only where the result first
// differs from them. That comparison is all that an output made only to compare does: it says
// whether writing would change the target, and writes nothing. Given `expected`, the replace is
// made only where the target is still that version (BeginFileReplacement).
class TextOutput final : public LineEdits {
 public:
  TextOutput(const TextBytes& text, std::u16string path, ProtectedTarget protected_target,
             std::optional<std::string_view> target_now = std::nullopt,
             std::optional<FileVersion> expected = std::nullopt);
  // An output made only to compare with `target_now` (none: there is no target): it writes
  // nothing, and Finish says whether the output written would change the target.
  TextOutput(const TextBytes& text, std::optional<std::string_view> target_now);
  TextOutput(const TextOutput&) = delete;
  TextOutput& operator=(const TextOutput&) = delete;
  ~TextOutput() override;

  // Writes `line`, the line of the text that the walk is at (a view into it, without its break).
  void Keep(std::string_view line) override;
  // Writes the whole lines `lines` of the text as Keep of each would: where every break among
  // them is CR LF, as one piece of the text's bytes, found to be so eight bytes at a time.
  void KeepLines(std::string_view lines) override;
  // KeepLines without the look at the breaks.
  void KeepCrLfLines(std::string_view lines) override;
  // Writes the whole lines `lines` of the text as LineEdits::ReplaceWords does: once the output is
  // a new file, where every break among them is CR LF, as the text's own bytes between the words
  // and `with` in their places, copied into the buffer where they are short.
  void ReplaceWords(std::string_view lines, std::span<const std::string_view> words,
                    std::string_view with) override;
  // Writes the line made of `pieces` in place of `line`, the line that the walk is at.
  void Replace(std::string_view line, std::initializer_list<std::string_view> pieces) override;
  // Leaves out `line`, the line that the walk is at.
  void Drop(std::string_view line) override;
  // Writes a new line made of `pieces` after the lines walked so far.
  void Add(std::initializer_list<std::string_view> pieces) override;
  // Writes what is left and puts the new file in the target's place. Returns whether the output
  // differs from the target now (made only to compare: would have been written). Raises what
  // WriteFileBytes raises, and EFileChanged where the target is no longer `expected`; so do the
  // calls above, where they write.
  bool Finish();

 private:
  void EndRun();
  void PutNewLine(std::initializer_list<std::string_view> pieces);
  // Writes the bytes of the text from `begin` to `end` as they are: with the run of kept lines
  // where they follow it, copied into the buffer where they are short, else as a run of their own.
  void PutTextBytes(const char* begin, const char* end);
  // Writes `piece`, no longer than the buffer, copied into it.
  void PutCopy(std::string_view piece);
  // Where a copy of up to `size` bytes goes into the buffer, at the end of the last piece of
  // `pending_` (the run of kept lines and a full buffer written out first); CloseCopy at the end
  // of what was copied adds it to that piece.
  char* OpenCopy(size_t size);
  void CloseCopy(const char* end);
  void Put(std::string_view piece);
  void WritePending();
  // Ends the comparison with `target_now_`, and where the output is written, begins the new file,
  // its first piece the part of `target_now_` that the output repeated.
  void Diverge();
  // Made only to compare, and found to differ: nothing is left to do.
  bool Settled() const { return !writes_ && !target_now_; }

  std::string_view text_;
  bool writes_;  // false: made only to compare
  std::u16string path_;
  ProtectedTarget protected_target_;
  std::optional<FileVersion> expected_;
  std::unique_ptr<FileReplacement> replacement_;  // begun once the output differs
  std::optional<std::string_view> target_now_;    // while the output repeats it
  size_t repeated_ = 0;                          // how much of `target_now_` it has repeated
  // Kept lines of the text, already followed by CR LF there, not yet handed to `pending_`.
  const char* run_begin_ = nullptr;
  const char* run_end_ = nullptr;
  std::vector<std::string_view> pending_;  // pieces not yet written, in order
  // New lines and copies of `pending_`; never moves, so the views stay valid.
  std::unique_ptr<char[]> buffer_;
  size_t buffered_ = 0;
};

}  // namespace quarnel
