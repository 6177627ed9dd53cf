// CommandLineFault.cpp: the second line of an invalid command line, drawn from the command table.
#include "cli/CommandLineFault.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "cli/AddressCheck.h"
#include "cli/CommandTable.h"
#include "cli/UsageScreen.h"
#include "hosts/BlockMarkers.h"
#include "text/Ascii.h"
#include "text/Utf.h"

namespace quarnel {
namespace {

std::u16string Hex(uint32_t value, int digits) {
  static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  std::u16string hex;
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) hex += kDigits[(value >> shift) & 15];
  return hex;
}

// `argument` in double quotes, every control character and line break written as an escape, so
// that the line stays one line whatever the argument holds.
std::u16string Quoted(std::u16string_view argument) {
  std::u16string quoted = u"\"";
  for (const char16_t unit : argument) {
    if (unit == u'\r') {
      quoted += u"\\r";
    } else if (unit == u'\n') {
      quoted += u"\\n";
    } else if (unit == u'\t') {
      quoted += u"\\t";
    } else if (unit < 0x20 || unit == 0x7F) {
      quoted += u"\\x" + Hex(unit, 2);
    } else if ((unit >= 0x80 && unit <= 0x9F) || unit == 0x2028 || unit == 0x2029) {
      quoted += u"\\u" + Hex(unit, 4);
    } else {
      quoted += unit;
    }
  }
  return quoted + u"\"";
}

// The edits needed to turn `a` into `b`: insertions, deletions, substitutions and swaps of two
// neighbours, each counting one.
size_t EditDistance(std::u16string_view a, std::u16string_view b) {
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t substitution = d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, substitution});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[a.size()][b.size()];
}

// The command word nearest to `word`, a lowered word that names no command, where one is near:
// "-" or nothing in front counts as "/", and a word of two letters or more may be one edit away,
// of five letters or more two. The first in the table wins a tie.
std::optional<std::u16string_view> NearestCommandWord(std::u16string_view word) {
  std::u16string slashed(word);
  if (slashed.starts_with(u'-')) {
    slashed[0] = u'/';
  } else if (!slashed.starts_with(u'/')) {
    slashed.insert(0, u"/");
  }
  const size_t letters = slashed.size() - 1;
  size_t allowed = letters >= 5 ? 2 : letters >= 2 ? 1 : 0;
  std::optional<std::u16string_view> nearest;
  for (const CommandRow& row : CommandTable()) {
    const size_t distance = EditDistance(slashed, row.word);
    if (distance <= allowed && (!nearest || distance < allowed)) {
      nearest = row.word;
      allowed = distance;
      if (distance == 0) break;
    }
  }
  return nearest;
}

std::u16string UnknownWord(std::u16string_view word, std::u16string_view lowered) {
  std::u16string line = u"Unknown command " + Quoted(word);
  if (const auto nearest = NearestCommandWord(lowered)) {
    line.append(u"; the nearest is ").append(*nearest);
  }
  return line + u".";
}

// Every shape of `word`, in table order.
std::u16string Usage(std::u16string_view word) {
  std::u16string line = u"Usage: ";
  bool first = true;
  for (const CommandRow& row : CommandTable()) {
    if (row.word != word) continue;
    if (!first) line += u" or ";
    line += RowShape(row);
    first = false;
  }
  return line;
}

// What the fault of `row`, a row whose count `arguments` have, says.
std::u16string DescribeRowFault(const CommandRow& row, const RowFault& fault,
                                const Arguments& arguments) {
  const std::u16string& argument = ArgumentAt(arguments, fault.argument);
  switch (fault.check) {
    case RowCheck::kCount:
      break;
    case RowCheck::kEmptyArgument:
      return u"An empty argument stands where " + std::u16string(row.word) + u" takes a file; " +
             std::u16string(row.word) + u" alone " + std::u16string(row.does_alone) + u".";
    case RowCheck::kAddress:
      // "/a host 1.2.3.4": the two operands in the wrong order.
      if (row.address_checks == AddressChecks::kSecond && row.host_argument == 3 &&
          IsAddress(ArgumentAt(arguments, 3))) {
        return u"The address comes first: " + RowShape(row);
      }
      return Quoted(argument) + u" is not an address.";
    case RowCheck::kHost:
      return u"The host " + Quoted(argument) + u" holds a line break.";
    case RowCheck::kTag:
      return Quoted(argument) + u" is not a tag: 1 to " +
             FromUtf8Lenient(std::to_string(kMaxBlockTagLength)) +
             u" of A-Z a-z 0-9 . _ -, beginning with a letter or digit.";
  }
  return Usage(row.word);
}

}  // namespace

std::u16string DescribeCommandLineFault(const Arguments& arguments) {
  const std::u16string& word = ArgumentAt(arguments, 1);
  const std::u16string lowered = LowerAscii(word);
  if (IsHelpRequest(word)) return word + u" takes nothing after it.";
  const auto& rows = CommandTable();
  const auto first_row = std::find_if(rows.begin(), rows.end(),
                                      [&](const CommandRow& row) { return row.word == lowered; });
  if (first_row == rows.end()) return UnknownWord(word, lowered);
  if (first_row->operands == Operands::kEditingCommand) {
    const Arguments edit = ArgumentsAfterWord(arguments);
    if (ArgumentCount(edit) == 0) return Usage(lowered);
    // A command that runs, or help: what follows /n is a command, but no edit.
    const std::u16string& next_word = ArgumentAt(edit, 1);
    if (FindCommand(edit) != nullptr || (ArgumentCount(edit) == 1 && IsHelpRequest(next_word))) {
      return lowered + u" takes an edit; " + LowerAscii(next_word) + u" is none.";
    }
    return DescribeCommandLineFault(edit);
  }
  const size_t count = ArgumentCount(arguments);
  const bool json_last = count >= 2 && IsJsonFlag(ArgumentAt(arguments, count));
  const Arguments before_flag = ArgumentsWithoutLast(arguments, json_last ? 1 : 0);
  if (json_last) {
    for (const CommandRow& row : rows) {
      if (row.word == lowered && !TakesJson(row) && !FindRowFault(row, before_flag)) {
        return lowered + u" does not take /json.";
      }
    }
  }
  // The words as they stand first, then without a last /json for a row that takes it.
  for (const CommandRow& row : rows) {
    if (row.word != lowered) continue;
    if (const auto fault = FindRowFault(row, arguments);
        fault && fault->check != RowCheck::kCount) {
      return DescribeRowFault(row, *fault, arguments);
    }
  }
  if (json_last) {
    for (const CommandRow& row : rows) {
      if (row.word != lowered || !TakesJson(row)) continue;
      if (const auto fault = FindRowFault(row, before_flag);
          fault && fault->check != RowCheck::kCount) {
        return DescribeRowFault(row, *fault, before_flag);
      }
    }
  }
  return Usage(lowered);
}

}  // namespace quarnel
