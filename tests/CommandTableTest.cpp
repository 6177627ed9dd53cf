// The command table: which row a command line runs, the /json flag, and the progress lines.
#include <gtest/gtest.h>

#include <algorithm>

#include "cli/CommandTable.h"
#include "text/Utf.h"

namespace quarnel {
namespace {

TEST(FindCommand, TakesALastJsonForTheFlagOnlyWhereTheWordsBeforeItRunARowThatTakesIt) {
  struct Case {
    std::u16string command_line;
    std::u16string_view word;  // empty: no row
    size_t argument_count;
    bool json;
  };
  const Case cases[] = {
      {u"/q app.example /JSON", u"/q", 2, true},
      {u"/q /json", u"/q", 2, false},  // the host "/json", in lines
      {u"/q /json /json", u"/q", 2, true},
      {u"/l /Json", u"/l", 1, true},  // every name, in JSON
      {u"/l *.example", u"/l", 2, false},
      {u"/l /json /json", u"/l", 2, true},  // the mask "/json", in JSON
      {u"/check /json", u"/check", 1, true},
      {u"/check /json /json", u"/check", 2, true},  // the file "/json", in JSON
      {u"/check list.txt", u"/check", 2, false},
      {u"/check /jsonx", u"/check", 2, false},
      {u"/check \"\"", u"", 0, false},  // an unset variable, not the HOSTS file
      {u"/check \"\" /json", u"", 0, false},
      {u"/check a b", u"", 0, false},
      {u"/q", u"", 0, false},
      {u"/fdns /json", u"", 0, false},
      {u"/r /json", u"/r", 2, false},  // no question: "/json" is a host like any other
      {u"/a 0.0.0.0 /json", u"/a", 3, false},
      {u"/json", u"", 0, false},
      {u"/n /q app.example", u"", 0, false},
      {u"/n /q app.example /json", u"", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.command_line));
    const Arguments arguments = SplitCommandLine(u"quarnel " + c.command_line);
    const CommandRow* row = FindCommand(arguments);
    if (c.word.empty()) {
      EXPECT_EQ(nullptr, row);
      continue;
    }
    ASSERT_NE(nullptr, row);
    EXPECT_EQ(c.word, row->word);
    EXPECT_EQ(c.argument_count, row->argument_count);
    EXPECT_EQ(c.json, HasJsonFlag(*row, arguments));
  }
}

TEST(RowShape, NamesEveryOperandOfItsRow) {
  for (const CommandRow& row : CommandTable()) {
    if (row.operands == Operands::kEditingCommand) continue;
    const std::u16string shape = RowShape(row);
    SCOPED_TRACE(ToUtf8(shape));
    EXPECT_TRUE(shape.starts_with(row.word));
    const size_t words = static_cast<size_t>(std::count(shape.begin(), shape.end(), u' ')) + 1;
    EXPECT_EQ(row.argument_count + (TakesJson(row) ? 1 : 0), words);
  }
}

TEST(ExpandProgressLine, PutsArgumentsInOnePass) {
  const Arguments arguments = {u"q", u"/rip", u"{3}", u"::1"};
  EXPECT_EQ(u"Replacing IP {3} with ::1 ...",
            ExpandProgressLine(u"Replacing IP {2} with {3} ...", arguments));
  EXPECT_EQ(u"Restoring HOSTS file...", ExpandProgressLine(u"Restoring HOSTS file...", arguments));
}

}  // namespace
}  // namespace quarnel
