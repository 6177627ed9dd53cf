// CommandTable.cpp: the command table and the dispatch.
#include "cli/CommandTable.h"

#include <array>
#include <cassert>
#include <charconv>
#include <limits>
#include <optional>
#include <string>

#include "cli/AddressCheck.h"
#include "cli/CommandLine.h"
#include "cli/Console.h"
#include "cli/EditAnswer.h"
#include "cli/EditLock.h"
#include "hosts/AddressReplacement.h"
#include "hosts/EntryFileEdits.h"
#include "hosts/EntryToggles.h"
#include "hosts/OwnedBlocks.h"
#include "hosts/SingleEntryEdits.h"
#include "maintenance/BackupRestore.h"
#include "maintenance/DnsFlush.h"
#include "maintenance/HostsAttributeModes.h"
#include "text/Utf.h"

namespace quarnel {
namespace {

// Names, before "Done.", each earlier line that Windows reads in place of an entry of the block:
// in one batch, since a list may hold thousands of names that the file maps already.
void ReportShadowedNames(const EditReport& report) {
  if (!report.block) return;
  const BlockOutcome& outcome = *report.block;
  Utf8LineBatch lines;
  // The names lie in the list's order, not the file's: each is asked for from memory this many
  // lines before its own, which would otherwise wait for it.
  constexpr size_t kNamesAhead = 32;
  for (size_t i = 0; i < outcome.shadowed.size(); ++i) {
    const ShadowedName& name = outcome.shadowed[i];
    if (i + kNamesAhead < outcome.shadowed.size()) {
      __builtin_prefetch(outcome.shadowed[i + kNamesAhead].name.data());
    }
    std::array<char, std::numeric_limits<size_t>::digits10 + 1> digits;
    const char* const digits_end =
        std::to_chars(digits.data(), digits.data() + digits.size(), name.line_number).ptr;
    lines.Add({"Line ",
               std::string_view(digits.data(), static_cast<size_t>(digits_end - digits.data())),
               " maps ", name.name, " to ", name.address, " before block ", outcome.tag,
               ", so Windows uses that line"});
  }
  lines.Finish();
}

// The last argument that must be an address, 1 where none must: they run from the second.
size_t LastAddressArgument(AddressChecks checks) {
  switch (checks) {
    case AddressChecks::kNone:
      return 1;
    case AddressChecks::kSecond:
      return 2;
    case AddressChecks::kSecondAndThird:
      return 3;
  }
  return 1;
}

// Whether `row` runs `arguments` as they stand.
bool RunsAsTheyStand(const CommandRow& row, const Arguments& arguments) {
  return !FindRowFault(row, arguments).has_value();
}

// The lowered command word of `arguments`, as UTF-8.
std::string LoweredWord(const Arguments& arguments) {
  return ToUtf8(LowerAscii(ArgumentAt(arguments, 1)));
}

// Runs the edit of `arguments` into a diff on standard output, or with its /json flag into the
// document of the edit. kWouldWrite where the edit would change the HOSTS file.
CommandOutcome PreviewEdit(const Arguments& arguments) {
  const CommandRow* row = FindCommand(arguments);
  assert(row != nullptr && IsEdit(*row));
  const Edit edit = std::get<Edit>(row->operation);
  bool would_change = false;
  if (HasJsonFlag(*row, arguments)) {
    JsonDiffText diff;
    HostsDiffTarget target([&diff](std::string_view line) { diff.Add(line); });
    const EditReport report = edit(arguments, target);
    would_change = target.WouldChange();
    WriteEditJson(LoweredWord(arguments), would_change, diff, report.block);
  } else {
    Utf8LineBatch lines;
    HostsDiffTarget target([&lines](std::string_view line) { lines.Add(line); });
    edit(arguments, target);
    lines.Finish();
    would_change = target.WouldChange();
  }
  return would_change ? CommandOutcome::kWouldWrite : CommandOutcome::kSuccess;
}

// Runs the edit of `row` under the edit lock into the HOSTS file, and writes the document of
// what it changed in place of every line.
void RunEditForJson(const CommandRow& row, const Arguments& arguments) {
  JsonDiffText diff;
  HostsFileTarget target([&diff](std::string_view line) { diff.Add(line); },
                         [&diff] { diff.Clear(); });
  EditReport report;
  {
    std::optional<EditLock> lock;
    if (row.edit_lock_step == EditLockStep::kHold) lock.emplace();
    report = std::get<Edit>(row.operation)(arguments, target);
  }
  WriteEditJson(LoweredWord(arguments), target.Changed(), diff, report.block);
}

}  // namespace

const std::vector<CommandRow>& CommandTable() {
  static const std::vector<CommandRow> rows = {
      {.word = u"/a",
       .operand_shape = u"<address> <host>",
       .argument_count = 3,
       .address_checks = AddressChecks::kSecond,
       .host_argument = 3,
       .progress_line = u"Adding entry to HOSTS file...",
       .edit_lock_step = EditLockStep::kHold,
       .operation = [](const Arguments& a, EditTarget& t) -> EditReport {
         AddEntry(ArgumentAt(a, 2), ArgumentAt(a, 3), t);
         return {};
       },
       .closing_line = ClosingLine::kDone},
      {.word = u"/r",
       .operand_shape = u"<host>",
       .argument_count = 2,
       .host_argument = 2,
       .progress_line = u"Removing entry from HOSTS file...",
       .edit_lock_step = EditLockStep::kHold,
       .operation = [](const Arguments& a, EditTarget& t) -> EditReport {
         RemoveEntry(ArgumentAt(a, 2), t);
         return {};
       },
       .closing_line = ClosingLine::kDone},
      {.word = u"/d",
       .operand_shape = u"<host>",
       .argument_count = 2,
       .host_argument = 2,
       .progress_line = u"Disabling entry in HOSTS file...",
       .edit_lock_step = EditLockStep::kHold,
       .operation = [](const Arguments& a, EditTarget& t) -> EditReport {
         DisableEntry(ArgumentAt(a, 2), t);
         return {};
       },
       .closing_line = ClosingLine::kDone},
      {.word = u"/e",
       .operand_shape = u"<host>",
       .argument_count = 2,
       .host_argument = 2,
       .progress_line = u"Enabling entry in HOSTS file...",
       .edit_lock_step = EditLockStep::kHold,
       .operation = [](const Arguments& a, EditTarget& t) -> EditReport {
         EnableEntry(ArgumentAt(a, 2), t);
         return {};
       },
       .closing_line = ClosingLine::kDone},
      {.word = u"/am",
       .operand_shape = u"<entry-file>",
       .argument_count = 2,
       .progress_line = u"Adding entries to HOSTS file...",
       .edit_lock_step = EditLockStep::kHold,
       .operation = [](const Arguments& a, EditTarget& t) -> EditReport {
         AddEntriesFromFile(ArgumentAt(a, 2), t);
         return {};
       },
       .closing_line = ClosingLine::kDone},
      {.word = u"/rm",
       .operand_shape = u"<entry-file>",
       .argument_count = 2,
       .progress_line = u"Removing entries from HOSTS file...",
       .edit_lock_step = EditLockStep::kHold,
       .operation = [](const Arguments& a, EditTarget& t) -> EditReport {
         RemoveEntriesFromFile(ArgumentAt(a, 2), t);
         return {};
       },
       .closing_line = ClosingLine::kDone},
      {.word = u"/b",
       .operand_shape = u"<backup-file>",
       .argument_count = 2,
       .progress_line = u"Creating HOSTS file backup...",
       .edit_lock_step = EditLockStep::kHold,
       .operation = [](const Arguments& a) { BackupHosts(ArgumentAt(a, 2)); },
       .closing_line = ClosingLine::kDone},
      {.word = u"/res",
       .operand_shape = u"<backup-file>",
       .argument_count = 2,
       .progress_line = u"Restoring HOSTS file...",
       .edit_lock_step = EditLockStep::kHold,
       .operation = [](const Arguments& a, EditTarget& t) -> EditReport {
         RestoreHosts(ArgumentAt(a, 2), t);
         return {};
       },
       .closing_line = ClosingLine::kDone},
      // "/res "%BACKUP%"" with the variable unset must not put the default text over the file.
      {.word = u"/res",
       .argument_count = 1,
       .empty_argument = EmptyArgument::kRefused,
       .does_alone = u"restores the default text",
       .progress_line = u"Restoring HOSTS file...",
       .edit_lock_step = EditLockStep::kHold,
       .operation = [](const Arguments&, EditTarget& t) -> EditReport {
         RestoreHosts(u"", t);
         return {};
       },
       .closing_line = ClosingLine::kDone},
      // Holds the lock: an edit that gives the new file the old one's attributes must not race
      // with a change of them.
      {.word = u"/attr",
       .operand_shape = u"r|a|ra",
       .argument_count = 2,
       .progress_line = u"Changing Attributes for HOSTS file...",
       .edit_lock_step = EditLockStep::kHold,
       .operation = [](const Arguments& a) { SetHostsAttributes(LowerAscii(ArgumentAt(a, 2))); },
       .closing_line = ClosingLine::kDone},
      // Touches no file, so it never waits for another run.
      {.word = u"/fdns",
       .argument_count = 1,
       .operation = [](const Arguments&) { FlushDnsCache(); }},
      {.word = u"/rip",
       .operand_shape = u"<old-address> <new-address>",
       .argument_count = 3,
       .address_checks = AddressChecks::kSecondAndThird,
       .progress_line = u"Replacing IP {2} with {3} ...",
       .edit_lock_step = EditLockStep::kHold,
       .operation = [](const Arguments& a, EditTarget& t) -> EditReport {
         ReplaceAddress(ArgumentAt(a, 2), ArgumentAt(a, 3), t);
         return {};
       },
       .closing_line = ClosingLine::kDone},
      {.word = u"/sync",
       .operand_shape = u"<tag> <entry-file|->",
       .argument_count = 3,
       .tag_argument = 2,
       .progress_line = u"Syncing block {2} of HOSTS file...",
       .edit_lock_step = EditLockStep::kHold,
       .operation = [](const Arguments& a, EditTarget& t) -> EditReport {
         return {SyncBlock(ArgumentAt(a, 2), ArgumentAt(a, 3), t)};
       },
       .closing_line = ClosingLine::kDone},
      {.word = u"/untag",
       .operand_shape = u"<tag>",
       .argument_count = 2,
       .tag_argument = 2,
       .progress_line = u"Removing block {2} from HOSTS file...",
       .edit_lock_step = EditLockStep::kHold,
       .operation = [](const Arguments& a, EditTarget& t) -> EditReport {
         return {UntagBlock(ArgumentAt(a, 2), t)};
       },
       .closing_line = ClosingLine::kDone},
      // The questions read the file alone: they take no lock and write nothing.
      {.word = u"/q",
       .operand_shape = u"<host>",
       .argument_count = 2,
       .operation = [](const Arguments& a,
                       AnswerForm form) { return AnswerHostQuery(ArgumentAt(a, 2), form); }},
      {.word = u"/l",
       .argument_count = 1,
       .operation = [](const Arguments&,
                       AnswerForm form) { return AnswerEntryList(std::nullopt, form); }},
      {.word = u"/l",
       .operand_shape = u"<mask>",
       .argument_count = 2,
       .operation = [](const Arguments& a,
                       AnswerForm form) { return AnswerEntryList(ArgumentAt(a, 2), form); }},
      // "/check "%LIST%"" with the variable unset must not answer for the HOSTS file instead.
      {.word = u"/check",
       .argument_count = 1,
       .empty_argument = EmptyArgument::kRefused,
       .does_alone = u"checks the HOSTS file",
       .operation = [](const Arguments&, AnswerForm form) { return AnswerHostsCheck(form); }},
      {.word = u"/check",
       .operand_shape = u"<file>",
       .argument_count = 2,
       .operation = [](const Arguments& a,
                       AnswerForm form) { return AnswerFileCheck(ArgumentAt(a, 2), form); }},
      {.word = u"/tags",
       .argument_count = 1,
       .operation = [](const Arguments&, AnswerForm form) { return AnswerOwnedBlocks(form); }},
      // Runs the editing command after it without writing, and prints the diff of the HOSTS
      // file that it would make: no progress line, no lock (the walk only reads), no "Done.".
      {.word = u"/n", .operand_shape = u"<edit>", .operands = Operands::kEditingCommand},
  };
  return rows;
}

// The parameters of a row's lambda decide which alternative it becomes. /b and /attr take the
// arguments alone and are steps, so /n does not preview them; the /n row holds no operation, so
// "/n /n /r web" matches nothing.
bool IsEdit(const CommandRow& row) { return std::holds_alternative<Edit>(row.operation); }

bool TakesJson(const CommandRow& row) {
  return IsEdit(row) || std::holds_alternative<Question>(row.operation);
}

std::u16string RowShape(const CommandRow& row) {
  std::u16string shape(row.word);
  if (!row.operand_shape.empty()) shape.append(u" ").append(row.operand_shape);
  if (TakesJson(row)) shape += u" [/json]";
  return shape;
}

std::optional<RowFault> FindRowFault(const CommandRow& row, const Arguments& arguments) {
  if (row.argument_count != ArgumentCount(arguments)) return RowFault{RowCheck::kCount};
  if (row.empty_argument == EmptyArgument::kRefused && arguments.empty_vanished) {
    return RowFault{RowCheck::kEmptyArgument};
  }
  for (size_t n = 2; n <= LastAddressArgument(row.address_checks); ++n) {
    if (!IsAddress(ArgumentAt(arguments, n))) return RowFault{RowCheck::kAddress, n};
  }
  if (row.host_argument != 0 && !IsHostArgument(ArgumentAt(arguments, row.host_argument))) {
    return RowFault{RowCheck::kHost, row.host_argument};
  }
  if (row.tag_argument != 0 && !IsBlockTag(ArgumentAt(arguments, row.tag_argument))) {
    return RowFault{RowCheck::kTag, row.tag_argument};
  }
  return std::nullopt;
}

bool IsJsonFlag(std::u16string_view argument) { return LowerAscii(argument) == u"/json"; }

// `arguments` without the command word: the command that follows it, as its own command line.
Arguments ArgumentsAfterWord(const Arguments& arguments) {
  Arguments rest(arguments);
  rest.erase(rest.begin() + 1);
  return rest;
}

const CommandRow* FindCommand(const Arguments& arguments) {
  const size_t count = ArgumentCount(arguments);
  if (count == 0) return nullptr;
  const std::u16string word = LowerAscii(ArgumentAt(arguments, 1));
  // A last /json is the flag of a row that takes it and that the words before it run; only
  // where there is none is it an argument like any other.
  if (count >= 2 && IsJsonFlag(ArgumentAt(arguments, count))) {
    const Arguments before_flag = ArgumentsWithoutLast(arguments, 1);
    for (const CommandRow& row : CommandTable()) {
      if (row.word != word || !TakesJson(row)) continue;
      const std::optional<RowFault> fault = FindRowFault(row, before_flag);
      if (!fault) return &row;
      // "/res "" /json" is no restore from the file "/json": the flag stays the flag.
      if (fault->check == RowCheck::kEmptyArgument) return nullptr;
    }
  }
  for (const CommandRow& row : CommandTable()) {
    if (row.word != word) continue;
    if (row.operands == Operands::kEditingCommand) {
      const CommandRow* edit = FindCommand(ArgumentsAfterWord(arguments));
      if (edit != nullptr && IsEdit(*edit)) return &row;
    } else if (RunsAsTheyStand(row, arguments)) {
      return &row;
    }
  }
  return nullptr;
}

bool HasJsonFlag(const CommandRow& row, const Arguments& arguments) {
  return TakesJson(row) && ArgumentCount(arguments) == row.argument_count + 1;
}

std::optional<std::string> JsonCommandWord(const CommandRow& row, const Arguments& arguments) {
  if (row.operands == Operands::kEditingCommand) {
    const Arguments edit_arguments = ArgumentsAfterWord(arguments);
    const CommandRow* edit = FindCommand(edit_arguments);
    return edit != nullptr ? JsonCommandWord(*edit, edit_arguments) : std::nullopt;
  }
  if (!HasJsonFlag(row, arguments)) return std::nullopt;
  return LoweredWord(arguments);
}

std::u16string ExpandProgressLine(std::u16string_view progress_line, const Arguments& arguments) {
  std::u16string line;
  for (size_t pos = 0; pos < progress_line.size(); ++pos) {
    const std::u16string_view rest = progress_line.substr(pos);
    if (rest.starts_with(u"{2}") || rest.starts_with(u"{3}")) {
      // One pass over the line: an argument that holds "{3}" is not expanded again.
      line += ArgumentAt(arguments, rest[1] - u'0');
      // Together with the loop's own step this passes the three characters of the placeholder. The
      // digit before it gives the argument number: u'2' - u'0' is 2.
      pos += 2;
    } else {
      line += progress_line[pos];
    }
  }
  return line;
}

CommandOutcome RunCommand(const CommandRow& row, const Arguments& arguments) {
  if (row.operands == Operands::kEditingCommand) return PreviewEdit(ArgumentsAfterWord(arguments));
  if (IsEdit(row) && HasJsonFlag(row, arguments)) {
    RunEditForJson(row, arguments);
    return CommandOutcome::kSuccess;
  }
  if (!row.progress_line.empty()) {
    WriteLineAtOnce(ExpandProgressLine(row.progress_line, arguments));
  }
  CommandOutcome outcome = CommandOutcome::kSuccess;
  {
    std::optional<EditLock> lock;
    if (row.edit_lock_step == EditLockStep::kHold) lock.emplace();
    if (const auto* step = std::get_if<Step>(&row.operation)) {
      (*step)(arguments);
    } else if (const auto* question = std::get_if<Question>(&row.operation)) {
      const AnswerForm form = HasJsonFlag(row, arguments) ? AnswerForm::kJson : AnswerForm::kLines;
      if ((*question)(arguments, form) == Answer::kNo) outcome = CommandOutcome::kAnsweredNo;
    } else {
      HostsFileTarget target;
      ReportShadowedNames(std::get<Edit>(row.operation)(arguments, target));
    }
  }
  if (row.closing_line == ClosingLine::kDone) WriteLineAtOnce(u"Done.");
  return outcome;
}

}  // namespace quarnel
