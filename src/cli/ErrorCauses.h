// ErrorCauses.h: the one table of failure causes: their names in JSON, the line that tells the
// user what to do, and whether the failure may pass if the run is tried again.
#pragma once

#include <string_view>

#include "files/Errors.h"

namespace quarnel {

struct CauseRow {
  FailureCause cause;
  std::string_view name;     // in the JSON error's "cause"
  std::u16string_view line;  // the line after the error line
  bool may_pass_later;       // exit code 4 rather than 1
};

// The row of `cause`; nullptr for kNone.
const CauseRow* FindCause(FailureCause cause);

// The exit code of a run that ends with `error`: kExitTryLater where its cause may pass, else
// kExitError.
int ExitCodeOfError(const Exception& error);

}  // namespace quarnel
