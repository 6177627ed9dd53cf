// EditTarget.h: where an edit of the HOSTS file goes: into the file, or into a diff of it.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "files/LineEdits.h"
#include "files/TextBytes.h"
#include "platform/Platform.h"

namespace quarnel {

class DiffOutput;
class TextOutput;

// What the HOSTS file holds before an edit that walks a text: that very text, or nothing (there
// is no HOSTS file, or /res could not read it; the edit writes the walked text's lines anew).
enum class HostsBefore { kWalkedText, kNothing };

// Takes the walk of one edit of the HOSTS file: Begin, the walk's line edits, then Finish.
class EditTarget {
 public:
  virtual ~EditTarget() = default;

  // Whether the edit is written (false: only shown). An edit that writes something besides its
  // walk (the default text before an error, the attributes before /res) asks this first.
  virtual bool Writes() const = 0;
  // Whether the edit's lines are handed out as a diff, which needs the lines of the HOSTS file
  // as it is; an edit that writes alone may compare the file with its new text as it reads it.
  virtual bool ShowsLines() const = 0;
  // Begins the edit of the HOSTS file by a walk over `text`, which the caller keeps alive until
  // Finish. `protected_target` says what a write does with a protected file.
  virtual LineEdits& Begin(const TextBytes& text, HostsBefore before,
                           ProtectedTarget protected_target) = 0;
  // Ends the edit. Raises what the edits raise.
  virtual void Finish() = 0;
};

// Writes the edit into the HOSTS file through a TextOutput, and nothing where the file holds the
// very bytes already. Given `emit_diff`, it also hands out the edit as HostsDiffTarget does, so
// that a run can tell what it wrote: the diff's lines are handed out as the walk goes, and are
// the change only once Finish has written it.
class HostsFileTarget final : public EditTarget {
 public:
  explicit HostsFileTarget(std::function<void(std::string_view)> emit_diff = nullptr);
  ~HostsFileTarget() override;

  bool Writes() const override { return true; }
  bool ShowsLines() const override { return emit_diff_ != nullptr; }
  LineEdits& Begin(const TextBytes& text, HostsBefore before,
                   ProtectedTarget protected_target) override;
  void Finish() override;
  // Whether Finish changed the HOSTS file (false where the edit was never begun).
  bool Changed() const { return changed_; }

 private:
  std::function<void(std::string_view)> emit_diff_;
  std::unique_ptr<TextOutput> output_;
  std::unique_ptr<DiffOutput> diff_;
  std::unique_ptr<LineEdits> both_;  // hands each line edit to `output_` and `diff_`
  bool changed_ = false;
};

// Hands out the edit as a unified diff of the HOSTS file (DiffOutput, both headers naming the
// full path of HostsPath) and finds whether writing it would change the file by the very
// comparison that HostsFileTarget makes, a TextOutput made only to compare: the bytes written
// differ from the file's where some line changes, and where the file is not in the written form
// (there is none, or it is UTF-16, has a mark or other line breaks than CR LF).
class HostsDiffTarget final : public EditTarget {
 public:
  // `emit(line)` takes each line of the diff, in UTF-8, without a line break.
  explicit HostsDiffTarget(std::function<void(std::string_view)> emit);
  ~HostsDiffTarget() override;

  bool Writes() const override { return false; }
  bool ShowsLines() const override { return true; }
  LineEdits& Begin(const TextBytes& text, HostsBefore before,
                   ProtectedTarget protected_target) override;
  void Finish() override;
  // Whether writing the edit would change the HOSTS file; known after Finish.
  bool WouldChange() const { return would_change_; }

 private:
  std::function<void(std::string_view)> emit_;
  std::unique_ptr<DiffOutput> diff_;
  std::unique_ptr<TextOutput> comparison_;
  std::unique_ptr<LineEdits> both_;  // hands each line edit to `diff_` and `comparison_`
  bool would_change_ = false;
};

}  // namespace quarnel
