// EditTarget.cpp: the HOSTS file written, and the HOSTS file shown as a diff.
#include "hosts/EditTarget.h"

#include "files/DiffOutput.h"
#include "files/TextOutput.h"
#include "hosts/HostsPath.h"
#include "text/Utf.h"

namespace quarnel {

HostsFileTarget::HostsFileTarget() = default;
HostsFileTarget::~HostsFileTarget() = default;

LineEdits& HostsFileTarget::Begin(const TextBytes& text, HostsBefore before,
                                  ProtectedTarget protected_target) {
  // The same bytes again are not written: the file stays as it is.
  output_ =
      std::make_unique<TextOutput>(text, HostsPath(), protected_target,
                                   before == HostsBefore::kWalkedText ? text.Raw() : std::nullopt);
  return *output_;
}

void HostsFileTarget::Finish() { output_->Finish(); }

HostsDiffTarget::HostsDiffTarget(std::function<void(std::string_view)> emit)
    : emit_(std::move(emit)) {}
HostsDiffTarget::~HostsDiffTarget() = default;

LineEdits& HostsDiffTarget::Begin(const TextBytes& text, HostsBefore before, ProtectedTarget) {
  // With the same lines, the bytes written differ from the file's only where its form does.
  form_changes_ = before == HostsBefore::kNothing || !IsInWrittenForm(text);
  output_ = std::make_unique<DiffOutput>(
      ToUtf8(HostsFullPath()),
      before == HostsBefore::kWalkedText ? OldSide::kWalkedText : OldSide::kEmpty, emit_);
  return *output_;
}

void HostsDiffTarget::Finish() { would_change_ = output_->Finish() || form_changes_; }

}  // namespace quarnel
