// EditTarget.h: where an edit of the HOSTS file goes: into the file, or into a diff of it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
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

// What an edit does where there is no HOSTS file.
enum class HostsMissing {
  kRaise,        // fails as the read fails (EFOpenError)
  kDefaultText,  // walks the default text, and writes it as a new file
};

// A walk of the HOSTS file's text `hosts`, which is what the file holds before the edit as
// `before` says: it begins the edit's target (or leaves it unbegun), makes its line edits and
// finishes it.
using HostsWalk = std::function<void(const TextBytes& hosts, HostsBefore before)>;

// How many times an edit reads and walks the HOSTS file before it gives up on a file that
// another program changes between the read and the replace every time: once, and three more.
constexpr int kHostsWalks = 4;

// Takes the walk of one edit of the HOSTS file: Begin, the walk's line edits, then Finish.
class EditTarget {
 public:
  virtual ~EditTarget() = default;

  // Reads the HOSTS file and hands it to `walk`. The write is made only where the file is still
  // the one that was read (or still missing) right before the replace; where another program
  // changed it meanwhile, the file is read and walked again, so that the edit is made on top of
  // that change, up to kHostsWalks times in all; after that the last EFileChanged is raised
  // (cause kChangedMeanwhile) and nothing is written. So `walk` may run more than once: what an
  // edit reads besides the HOSTS file (an entry file, standard input) it reads once and keeps.
  // Raises what HostsFileExists and LoadHostsText raise, and what `walk` raises.
  void EditHostsFile(HostsMissing missing, const HostsWalk& walk);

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

 protected:
  // Forgets a walk whose write found the HOSTS file changed: its line edits are not the edit's,
  // whether or not the next walk begins an edit.
  virtual void Abandon() {}
  // The version of the HOSTS file that EditHostsFile read last, which a write must find still in
  // place; nothing for an edit begun without it (a restore, which replaces whatever is there).
  const std::optional<FileVersion>& HostsRead() const { return hosts_read_; }

 private:
  // One read and walk of EditHostsFile.
  void ReadAndWalk(HostsMissing missing, const HostsWalk& walk);

  std::optional<FileVersion> hosts_read_;
};

// Writes the edit into the HOSTS file through a TextOutput, and nothing where the file holds the
// very bytes already. Given `emit_diff`, it also hands out the edit as HostsDiffTarget does, so
// that a run can tell what it wrote: the diff's lines are handed out as the walk goes, and are
// the change only once Finish has written it; where the edit is begun again (the file changed
// meanwhile), `drop_diff()` is called: the lines handed out so far are no longer the edit.
class HostsFileTarget final : public EditTarget {
 public:
  explicit HostsFileTarget(std::function<void(std::string_view)> emit_diff = nullptr,
                           std::function<void()> drop_diff = nullptr);
  ~HostsFileTarget() override;

  bool Writes() const override { return true; }
  bool ShowsLines() const override { return emit_diff_ != nullptr; }
  LineEdits& Begin(const TextBytes& text, HostsBefore before,
                   ProtectedTarget protected_target) override;
  void Finish() override;
  // Whether Finish changed the HOSTS file (false where the edit was never begun).
  bool Changed() const { return changed_; }

 protected:
  void Abandon() override;

 private:
  std::function<void(std::string_view)> emit_diff_;
  std::function<void()> drop_diff_;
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
