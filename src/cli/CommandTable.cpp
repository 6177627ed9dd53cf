// CommandTable.cpp: the command table and the dispatch.
#include "cli/CommandTable.h"

#include <optional>

#include "cli/AddressCheck.h"
#include "cli/CommandLine.h"
#include "cli/Console.h"
#include "cli/EditLock.h"
#include "hosts/AddressReplacement.h"
#include "hosts/EntryFileEdits.h"
#include "hosts/EntryToggles.h"
#include "hosts/SingleEntryEdits.h"
#include "maintenance/BackupRestore.h"
#include "maintenance/DnsFlush.h"
#include "maintenance/HostsAttributeModes.h"

namespace quarnel {
namespace {

bool AddressesPass(const CommandRow& row, const Arguments& arguments) {
  switch (row.address_checks) {
    case AddressChecks::kNone:
      return true;
    case AddressChecks::kSecond:
      return IsAddress(ArgumentAt(arguments, 2));
    case AddressChecks::kSecondAndThird:
      return IsAddress(ArgumentAt(arguments, 2)) && IsAddress(ArgumentAt(arguments, 3));
  }
  return false;
}

bool HostPasses(const CommandRow& row, const Arguments& arguments) {
  return row.host_argument == 0 || IsHostArgument(ArgumentAt(arguments, row.host_argument));
}

bool LastArgumentPasses(const CommandRow& row, const Arguments& arguments) {
  return row.last_argument.empty() ||
         LowerAscii(ArgumentAt(arguments, ArgumentCount(arguments))) == row.last_argument;
}

}  // namespace

const std::vector<CommandRow>& CommandTable() {
  static const std::vector<CommandRow> rows = {
      {.word = u"/a",
       .argument_count = 3,
       .address_checks = AddressChecks::kSecond,
       .host_argument = 3,
       .last_argument = u"",
       .progress_line = u"Adding entry to HOSTS file...",
       .edit_lock_step = EditLockStep::kHold,
       .operation = [](const Arguments& a) { AddEntry(ArgumentAt(a, 2), ArgumentAt(a, 3)); },
       .closing_line = ClosingLine::kDone},
      {.word = u"/r",
       .argument_count = 2,
       .address_checks = AddressChecks::kNone,
       .host_argument = 2,
       .last_argument = u"",
       .progress_line = u"Removing entry from HOSTS file...",
       .edit_lock_step = EditLockStep::kHold,
       .operation = [](const Arguments& a) { RemoveEntry(ArgumentAt(a, 2)); },
       .closing_line = ClosingLine::kDone},
      {.word = u"/d",
       .argument_count = 2,
       .address_checks = AddressChecks::kNone,
       .host_argument = 2,
       .last_argument = u"",
       .progress_line = u"Disabling entry in HOSTS file...",
       .edit_lock_step = EditLockStep::kHold,
       .operation = [](const Arguments& a) { DisableEntry(ArgumentAt(a, 2)); },
       .closing_line = ClosingLine::kDone},
      {.word = u"/e",
       .argument_count = 2,
       .address_checks = AddressChecks::kNone,
       .host_argument = 2,
       .last_argument = u"",
       .progress_line = u"Enabling entry in HOSTS file...",
       .edit_lock_step = EditLockStep::kHold,
       .operation = [](const Arguments& a) { EnableEntry(ArgumentAt(a, 2)); },
       .closing_line = ClosingLine::kDone},
      {.word = u"/am",
       .argument_count = 2,
       .address_checks = AddressChecks::kNone,
       .host_argument = 0,
       .last_argument = u"",
       .progress_line = u"Adding entries to HOSTS file...",
       .edit_lock_step = EditLockStep::kHold,
       .operation = [](const Arguments& a) { AddEntriesFromFile(ArgumentAt(a, 2)); },
       .closing_line = ClosingLine::kDone},
      {.word = u"/rm",
       .argument_count = 2,
       .address_checks = AddressChecks::kNone,
       .host_argument = 0,
       .last_argument = u"",
       .progress_line = u"Removing entries from HOSTS file...",
       .edit_lock_step = EditLockStep::kHold,
       .operation = [](const Arguments& a) { RemoveEntriesFromFile(ArgumentAt(a, 2)); },
       .closing_line = ClosingLine::kDone},
      {.word = u"/b",
       .argument_count = 2,
       .address_checks = AddressChecks::kNone,
       .host_argument = 0,
       .last_argument = u"",
       .progress_line = u"Creating HOSTS file backup...",
       .edit_lock_step = EditLockStep::kHold,
       .operation = [](const Arguments& a) { BackupHosts(ArgumentAt(a, 2)); },
       .closing_line = ClosingLine::kDone},
      {.word = u"/res",
       .argument_count = 2,
       .address_checks = AddressChecks::kNone,
       .host_argument = 0,
       .last_argument = u"",
       .progress_line = u"Restoring HOSTS file...",
       .edit_lock_step = EditLockStep::kHold,
       .operation = [](const Arguments& a) { RestoreHosts(ArgumentAt(a, 2)); },
       .closing_line = ClosingLine::kDone},
      {.word = u"/res",
       .argument_count = 1,
       .address_checks = AddressChecks::kNone,
       .host_argument = 0,
       .last_argument = u"",
       .progress_line = u"Restoring HOSTS file...",
       .edit_lock_step = EditLockStep::kHold,
       .operation = [](const Arguments&) { RestoreHosts(u""); },
       .closing_line = ClosingLine::kDone},
      // Holds the lock: an edit that gives the new file the old one's attributes must not race
      // with a change of them.
      {.word = u"/attr",
       .argument_count = 2,
       .address_checks = AddressChecks::kNone,
       .host_argument = 0,
       .last_argument = u"",
       .progress_line = u"Changing Attributes for HOSTS file...",
       .edit_lock_step = EditLockStep::kHold,
       .operation = [](const Arguments& a) { SetHostsAttributes(LowerAscii(ArgumentAt(a, 2))); },
       .closing_line = ClosingLine::kDone},
      // Touches no file, so it never waits for another run.
      {.word = u"/fdns",
       .argument_count = 1,
       .address_checks = AddressChecks::kNone,
       .host_argument = 0,
       .last_argument = u"",
       .progress_line = u"",
       .edit_lock_step = EditLockStep::kNone,
       .operation = [](const Arguments&) { FlushDnsCache(); },
       .closing_line = ClosingLine::kNone},
      {.word = u"/rip",
       .argument_count = 3,
       .address_checks = AddressChecks::kSecondAndThird,
       .host_argument = 0,
       .last_argument = u"",
       .progress_line = u"Replacing IP {2} with {3} ...",
       .edit_lock_step = EditLockStep::kHold,
       .operation = [](const Arguments& a) { ReplaceAddress(ArgumentAt(a, 2), ArgumentAt(a, 3)); },
       .closing_line = ClosingLine::kDone},
      // The questions read the file alone: they take no lock and write nothing. A last argument
      // "/json" asks for the answer as JSON; /l tries the rows with it first, so "/l /json"
      // lists every name as JSON.
      {.word = u"/q",
       .argument_count = 2,
       .address_checks = AddressChecks::kNone,
       .host_argument = 0,
       .last_argument = u"",
       .progress_line = u"",
       .edit_lock_step = EditLockStep::kNone,
       .operation = [](const Arguments& a) { return AnswerHostQuery(ArgumentAt(a, 2), AnswerForm::kLines); },
       .closing_line = ClosingLine::kNone},
      {.word = u"/q",
       .argument_count = 3,
       .address_checks = AddressChecks::kNone,
       .host_argument = 0,
       .last_argument = u"/json",
       .progress_line = u"",
       .edit_lock_step = EditLockStep::kNone,
       .operation = [](const Arguments& a) { return AnswerHostQuery(ArgumentAt(a, 2), AnswerForm::kJson); },
       .closing_line = ClosingLine::kNone},
      {.word = u"/l",
       .argument_count = 1,
       .address_checks = AddressChecks::kNone,
       .host_argument = 0,
       .last_argument = u"",
       .progress_line = u"",
       .edit_lock_step = EditLockStep::kNone,
       .operation = [](const Arguments&) { return AnswerEntryList(std::nullopt, AnswerForm::kLines); },
       .closing_line = ClosingLine::kNone},
      {.word = u"/l",
       .argument_count = 2,
       .address_checks = AddressChecks::kNone,
       .host_argument = 0,
       .last_argument = u"/json",
       .progress_line = u"",
       .edit_lock_step = EditLockStep::kNone,
       .operation = [](const Arguments&) { return AnswerEntryList(std::nullopt, AnswerForm::kJson); },
       .closing_line = ClosingLine::kNone},
      {.word = u"/l",
       .argument_count = 2,
       .address_checks = AddressChecks::kNone,
       .host_argument = 0,
       .last_argument = u"",
       .progress_line = u"",
       .edit_lock_step = EditLockStep::kNone,
       .operation = [](const Arguments& a) { return AnswerEntryList(ArgumentAt(a, 2), AnswerForm::kLines); },
       .closing_line = ClosingLine::kNone},
      {.word = u"/l",
       .argument_count = 3,
       .address_checks = AddressChecks::kNone,
       .host_argument = 0,
       .last_argument = u"/json",
       .progress_line = u"",
       .edit_lock_step = EditLockStep::kNone,
       .operation = [](const Arguments& a) { return AnswerEntryList(ArgumentAt(a, 2), AnswerForm::kJson); },
       .closing_line = ClosingLine::kNone},
      {.word = u"/check",
       .argument_count = 1,
       .address_checks = AddressChecks::kNone,
       .host_argument = 0,
       .last_argument = u"",
       .progress_line = u"",
       .edit_lock_step = EditLockStep::kNone,
       .operation = [](const Arguments&) { return AnswerHostsCheck(AnswerForm::kLines); },
       .closing_line = ClosingLine::kNone},
      {.word = u"/check",
       .argument_count = 2,
       .address_checks = AddressChecks::kNone,
       .host_argument = 0,
       .last_argument = u"/json",
       .progress_line = u"",
       .edit_lock_step = EditLockStep::kNone,
       .operation = [](const Arguments&) { return AnswerHostsCheck(AnswerForm::kJson); },
       .closing_line = ClosingLine::kNone},
  };
  return rows;
}

const CommandRow* FindCommand(const Arguments& arguments) {
  if (ArgumentCount(arguments) == 0) return nullptr;
  const std::u16string word = LowerAscii(ArgumentAt(arguments, 1));
  for (const CommandRow& row : CommandTable()) {
    if (row.word == word && row.argument_count == ArgumentCount(arguments) &&
        AddressesPass(row, arguments) && HostPasses(row, arguments) &&
        LastArgumentPasses(row, arguments)) {
      return &row;
    }
  }
  return nullptr;
}

std::u16string ExpandProgressLine(std::u16string_view progress_line, const Arguments& arguments) {
  std::u16string line;
  for (size_t pos = 0; pos < progress_line.size(); ++pos) {
    const std::u16string_view rest = progress_line.substr(pos);
    if (rest.starts_with(u"{2}") || rest.starts_with(u"{3}")) {
      // One pass over the line: an argument that holds "{3}" is not expanded again.
      line += ArgumentAt(arguments, rest[1] - u'0');
      pos += 2;
    } else {
      line += progress_line[pos];
    }
  }
  return line;
}

Answer RunCommand(const CommandRow& row, const Arguments& arguments) {
  if (!row.progress_line.empty()) {
    WriteConsoleLine(ExpandProgressLine(row.progress_line, arguments));
  }
  Answer answer = Answer::kYes;
  {
    std::optional<EditLock> lock;
    if (row.edit_lock_step == EditLockStep::kHold) lock.emplace();
    if (const auto* question = std::get_if<Answer (*)(const Arguments&)>(&row.operation)) {
      answer = (*question)(arguments);
    } else {
      std::get<void (*)(const Arguments&)>(row.operation)(arguments);
    }
  }
  if (row.closing_line == ClosingLine::kDone) WriteConsoleLine(u"Done.");
  return answer;
}

}  // namespace quarnel
