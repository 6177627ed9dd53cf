// CommandTable.cpp: the command table and the dispatch.
#include "cli/CommandTable.h"

#include <optional>

#include "cli/AddressCheck.h"
#include "cli/AttributeGuard.h"
#include "cli/CommandLine.h"
#include "cli/Console.h"
#include "cli/EditLock.h"
#include "hosts/AddressReplacement.h"
#include "hosts/EntryFileEdits.h"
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

}  // namespace

const std::vector<CommandRow>& CommandTable() {
  static const std::vector<CommandRow> rows = {
      {u"/a", 3, AddressChecks::kSecond, 3, u"Adding entry to HOSTS file...", AttributeStep::kGuard,
       [](const Arguments& a) { AddEntry(ArgumentAt(a, 2), ArgumentAt(a, 3)); },
       ClosingLine::kDone},
      {u"/r", 2, AddressChecks::kNone, 2, u"Removing entry from HOSTS file...",
       AttributeStep::kGuard, [](const Arguments& a) { RemoveEntry(ArgumentAt(a, 2)); },
       ClosingLine::kDone},
      {u"/am", 2, AddressChecks::kNone, 0, u"Adding entries to HOSTS file...",
       AttributeStep::kGuard, [](const Arguments& a) { AddEntriesFromFile(ArgumentAt(a, 2)); },
       ClosingLine::kDone},
      {u"/rm", 2, AddressChecks::kNone, 0, u"Removing entries from HOSTS file...",
       AttributeStep::kGuard, [](const Arguments& a) { RemoveEntriesFromFile(ArgumentAt(a, 2)); },
       ClosingLine::kDone},
      {u"/b", 2, AddressChecks::kNone, 0, u"Creating HOSTS file backup...", AttributeStep::kNone,
       [](const Arguments& a) { BackupHosts(ArgumentAt(a, 2)); }, ClosingLine::kDone},
      {u"/res", 2, AddressChecks::kNone, 0, u"Restoring HOSTS file...", AttributeStep::kArchiveOnly,
       [](const Arguments& a) { RestoreHosts(ArgumentAt(a, 2)); }, ClosingLine::kDone},
      {u"/res", 1, AddressChecks::kNone, 0, u"Restoring HOSTS file...", AttributeStep::kArchiveOnly,
       [](const Arguments&) { RestoreHosts(u""); }, ClosingLine::kDone},
      {u"/attr", 2, AddressChecks::kNone, 0, u"Changing Attributes for HOSTS file...",
       AttributeStep::kNone,
       [](const Arguments& a) { SetHostsAttributes(LowerAscii(ArgumentAt(a, 2))); },
       ClosingLine::kDone},
      {u"/fdns", 1, AddressChecks::kNone, 0, u"", AttributeStep::kNone,
       [](const Arguments&) { FlushDnsCache(); }, ClosingLine::kNone},
      {u"/rip", 3, AddressChecks::kSecondAndThird, 0, u"Replacing IP {2} with {3} ...",
       AttributeStep::kNone,
       [](const Arguments& a) { ReplaceAddress(ArgumentAt(a, 2), ArgumentAt(a, 3)); },
       ClosingLine::kDone},
  };
  return rows;
}

const CommandRow* FindCommand(const Arguments& arguments) {
  if (ArgumentCount(arguments) == 0) return nullptr;
  const std::u16string word = LowerAscii(ArgumentAt(arguments, 1));
  for (const CommandRow& row : CommandTable()) {
    if (row.word == word && row.argument_count == ArgumentCount(arguments) &&
        AddressesPass(row, arguments) && HostPasses(row, arguments)) {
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

void RunCommand(const CommandRow& row, const Arguments& arguments) {
  if (!row.progress_line.empty()) {
    WriteConsoleLine(ExpandProgressLine(row.progress_line, arguments));
  }
  {
    const EditLock lock;
    std::optional<AttributeGuard> guard;
    if (row.attribute_step == AttributeStep::kGuard) guard.emplace();
    if (row.attribute_step == AttributeStep::kArchiveOnly) SetHostsArchiveOnly();
    row.operation(arguments);
  }
  if (row.closing_line == ClosingLine::kDone) WriteConsoleLine(u"Done.");
}

}  // namespace quarnel
