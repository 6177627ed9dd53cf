// ErrorCauses.cpp: what each cause tells the user.
#include "cli/ErrorCauses.h"

#include <array>

#include "cli/Run.h"
#include "text/Utf.h"

namespace quarnel {
namespace {

// Two rows share "not-elevated": the remedy differs with the account, not the cause.
constexpr std::array kCauses = {
    CauseRow{.cause = FailureCause::kHeld,
             .name = "held",
             .line = u"Another program has the file open; try again once it has closed it.",
             .line_naming_holders = u"The file is held open by {holders}; try again once it is "
                                    u"closed.",
             .may_pass_later = true},
    CauseRow{.cause = FailureCause::kBusy,
             .name = "busy",
             .line = u"Another run of quarnel has held the HOSTS file for 30 seconds; try again "
                     u"later.",
             .may_pass_later = true},
    CauseRow{.cause = FailureCause::kNotElevated,
             .name = "not-elevated",
             .line = u"This run is not elevated; run it from an elevated prompt.",
             .may_pass_later = false},
    CauseRow{.cause = FailureCause::kNotAdministrator,
             .name = "not-elevated",
             .line = u"This run is not elevated, and its account is a standard user's; it needs an "
                     u"administrator account.",
             .may_pass_later = false},
    CauseRow{.cause = FailureCause::kDenied,
             .name = "denied",
             .line = u"The file's permissions deny it even to an elevated run, and quarnel changes "
                     u"no permissions.",
             .may_pass_later = false},
    CauseRow{.cause = FailureCause::kProtected,
             .name = "protected",
             .line = u"The file is ReadOnly, Hidden or System, which this command does not "
                     u"replace; /attr a clears it on the HOSTS file.",
             .may_pass_later = false},
    CauseRow{.cause = FailureCause::kSecurityProduct,
             .name = "security-product",
             .line = u"A security product refused the change to the file.",
             .may_pass_later = false},
    CauseRow{.cause = FailureCause::kChangedMeanwhile,
             .name = "changed-meanwhile",
             .line = u"Another program changed the file between quarnel's read and its write, on "
                     u"every try; nothing was written; try again later.",
             .may_pass_later = true},
};

// "Docker Desktop (process 4242)", "DNS Client (process 1234, service Dnscache)".
std::u16string HolderText(const FileHolder& holder) {
  // A holder whose name is unknown still gets a useful text, since the process id identifies it:
  // an empty name with process 4242 gives "a program (process 4242)".
  std::u16string text = holder.name.empty() ? u"a program" : holder.name;
  text += u" (process " + FromUtf8Lenient(std::to_string(holder.process_id));
  // The service goes inside the parenthesis opened above, which the return closes in both cases.
  if (!holder.service.empty()) text += u", service " + holder.service;
  return text + u")";
}

}  // namespace

// The span views the constant table, which lives as long as the program, so callers may keep it
// and the row pointers that FindCause returns.
std::span<const CauseRow> CauseRows() { return kCauses; }

// Walks the table and takes the first row that matches, so a cause must have at most one row. A
// cause without a row ends in nullptr, which both callers below test before they read the row.
const CauseRow* FindCause(FailureCause cause) {
  for (const CauseRow& row : kCauses) {
    if (row.cause == cause) return &row;
  }
  return nullptr;
}

std::u16string CauseLine(const Exception& error) {
  const CauseRow* row = FindCause(error.Cause());
  if (row == nullptr) return std::u16string();
  // The holders are named only when both sides allow it: the error carries some, and the row has a
  // line with a place for them. Otherwise the row's plain line is the answer, even if the error
  // lists holders.
  if (error.Holders().empty() || row->line_naming_holders.empty()) return std::u16string(row->line);
  std::u16string holders;
  for (const FileHolder& holder : error.Holders()) {
    // The text is still empty at the first holder, so the comma stands only between holders: "A
    // (process 1), B (process 2)".
    if (!holders.empty()) holders += u", ";
    holders += HolderText(holder);
  }
  std::u16string line(row->line_naming_holders);
  constexpr std::u16string_view kPlace = u"{holders}";
  // Relies on the table: a row with a line_naming_holders must contain "{holders}". Without it
  // find gives npos and replace throws std::out_of_range. Only the first place is filled.
  line.replace(line.find(kPlace), kPlace.size(), holders);
  return line;
}

int ExitCodeOfError(const Exception& error) {
  const CauseRow* row = FindCause(error.Cause());
  // The && binds tighter than the ?:, so an error without a row gives kExitError. For example
  // kBusy gives kExitTryLater, while kDenied gives kExitError.
  return row != nullptr && row->may_pass_later ? kExitTryLater : kExitError;
}

}  // namespace quarnel
