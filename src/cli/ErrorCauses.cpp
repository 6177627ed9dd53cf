// ErrorCauses.cpp: what each cause tells the user.
#include "cli/ErrorCauses.h"

#include <array>

#include "cli/Run.h"

namespace quarnel {
namespace {

constexpr std::array kCauses = {
    CauseRow{FailureCause::kHeld, "held",
             u"Another program has the file open; try again once it has closed it.", true},
    CauseRow{FailureCause::kBusy, "busy",
             u"Another run of quarnel has held the HOSTS file for 30 seconds; try again later.",
             true},
    CauseRow{FailureCause::kSecurityProduct, "security-product",
             u"A security product refused the change to the file.", false},
    CauseRow{FailureCause::kChangedMeanwhile, "changed-meanwhile",
             u"Another program changed the file between quarnel's read and its write, on every "
             u"try; nothing was written; try again later.",
             true},
};

}  // namespace

const CauseRow* FindCause(FailureCause cause) {
  for (const CauseRow& row : kCauses) {
    if (row.cause == cause) return &row;
  }
  return nullptr;
}

int ExitCodeOfError(const Exception& error) {
  const CauseRow* row = FindCause(error.Cause());
  return row != nullptr && row->may_pass_later ? kExitTryLater : kExitError;
}

}  // namespace quarnel
