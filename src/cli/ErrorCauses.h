// ErrorCauses.h: the one table of failure causes: their names in JSON, the line that tells the
// user what to do, and whether the failure may pass if the run is tried again.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "files/Errors.h"

namespace quarnel {

struct CauseRow {
  FailureCause cause;
  std::string_view name;     // in the JSON error's "cause"
  std::u16string_view line;  // the line after the error line
  // For kHeld, the line where the system names the holders: "{holders}" stands for them.
  std::u16string_view line_naming_holders = {};
  bool may_pass_later = false;  // exit code 4 rather than 1
};

// Every row, in the table's order.
std::span<const CauseRow> CauseRows();

// The row of `cause`; nullptr for kNone.
const CauseRow* FindCause(FailureCause cause);

// The line that follows the error line of `error`: its cause's line, naming the holders where
// they are known; empty where it has no cause.
std::u16string CauseLine(const Exception& error);

// The exit code of a run that ends with `error`: kExitTryLater where its cause may pass, else
// kExitError.
int ExitCodeOfError(const Exception& error);

}  // namespace quarnel
