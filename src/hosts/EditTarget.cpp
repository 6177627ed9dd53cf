// EditTarget.cpp: the HOSTS file written, and the HOSTS file shown as a diff.
#include "hosts/EditTarget.h"

#include "files/DiffOutput.h"
#include "files/Errors.h"
#include "files/TextOutput.h"
#include "hosts/HostsPath.h"
#include "hosts/HostsText.h"
#include "text/Utf.h"

namespace quarnel {
namespace {

// The bytes that the HOSTS file holds before the edit, to which its output is compared: none
// where they are not the walked text's, or where the walked text was converted from them.
std::optional<std::string_view> BytesBefore(const TextBytes& text, HostsBefore before) {
  return before == HostsBefore::kWalkedText ? text.Raw() : std::nullopt;
}

// Hands every line edit to two others, in turn.
class BothLineEdits final : public LineEdits {
 public:
  BothLineEdits(LineEdits& first, LineEdits& second) : first_(first), second_(second) {}

  void Keep(std::string_view line) override {
    first_.Keep(line);
    second_.Keep(line);
  }
  void KeepLines(std::string_view lines) override {
    first_.KeepLines(lines);
    second_.KeepLines(lines);
  }
  void KeepCrLfLines(std::string_view lines) override {
    first_.KeepCrLfLines(lines);
    second_.KeepCrLfLines(lines);
  }
  void ReplaceWords(std::string_view lines, std::span<const std::string_view> words,
                    std::string_view with) override {
    first_.ReplaceWords(lines, words, with);
    second_.ReplaceWords(lines, words, with);
  }
  void Replace(std::string_view line, std::initializer_list<std::string_view> pieces) override {
    first_.Replace(line, pieces);
    second_.Replace(line, pieces);
  }
  void Drop(std::string_view line) override {
    first_.Drop(line);
    second_.Drop(line);
  }
  void Add(std::initializer_list<std::string_view> pieces) override {
    first_.Add(pieces);
    second_.Add(pieces);
  }

 private:
  LineEdits& first_;
  LineEdits& second_;
};

// The diff of the HOSTS file, both headers naming it as every message names it.
std::unique_ptr<DiffOutput> HostsDiff(HostsBefore before,
                                      std::function<void(std::string_view)> emit) {
  return std::make_unique<DiffOutput>(
      ToUtf8(HostsFullPath()),
      before == HostsBefore::kWalkedText ? OldSide::kWalkedText : OldSide::kEmpty,
      std::move(emit));
}

}  // namespace

void EditTarget::EditHostsFile(HostsMissing missing, const HostsWalk& walk) {
  for (int walks = 1; walks < kHostsWalks; ++walks) {
    try {
      ReadAndWalk(missing, walk);
      return;
    } catch (const EFileChanged&) {
      // Another program wrote the file after it was read: the edit is made again on its text.
      Abandon();
    }
  }
  ReadAndWalk(missing, walk);
}

void EditTarget::ReadAndWalk(HostsMissing missing, const HostsWalk& walk) {
  // A file that is missing when it is looked for must still be missing when it is written.
  FileVersion version;
  const bool exists = missing == HostsMissing::kRaise || HostsFileExists();
  const TextBytes hosts = exists ? LoadHostsText(&version) : DefaultHostsTextBytes();
  hosts_read_ = version;
  walk(hosts, exists ? HostsBefore::kWalkedText : HostsBefore::kNothing);
}

HostsFileTarget::HostsFileTarget(std::function<void(std::string_view)> emit_diff,
                                 std::function<void()> drop_diff)
    : emit_diff_(std::move(emit_diff)), drop_diff_(std::move(drop_diff)) {}
HostsFileTarget::~HostsFileTarget() = default;

LineEdits& HostsFileTarget::Begin(const TextBytes& text, HostsBefore before,
                                  ProtectedTarget protected_target) {
  // The same bytes again are not written: the file stays as it is.
  output_ = std::make_unique<TextOutput>(text, HostsPath(), protected_target,
                                         BytesBefore(text, before), HostsRead());
  if (!emit_diff_) return *output_;
  diff_ = HostsDiff(before, emit_diff_);
  both_ = std::make_unique<BothLineEdits>(*output_, *diff_);
  return *both_;
}

void HostsFileTarget::Abandon() {
  both_.reset();
  diff_.reset();
  output_.reset();
  if (drop_diff_) drop_diff_();
}

void HostsFileTarget::Finish() {
  changed_ = output_->Finish();
  if (diff_) diff_->Finish();
}

HostsDiffTarget::HostsDiffTarget(std::function<void(std::string_view)> emit)
    : emit_(std::move(emit)) {}
HostsDiffTarget::~HostsDiffTarget() = default;

LineEdits& HostsDiffTarget::Begin(const TextBytes& text, HostsBefore before, ProtectedTarget) {
  diff_ = HostsDiff(before, emit_);
  comparison_ = std::make_unique<TextOutput>(text, BytesBefore(text, before));
  both_ = std::make_unique<BothLineEdits>(*diff_, *comparison_);
  return *both_;
}

void HostsDiffTarget::Finish() {
  diff_->Finish();
  would_change_ = comparison_->Finish();
}

}  // namespace quarnel
