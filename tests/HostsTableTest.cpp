// Loading and saving the HOSTS table, and the default text.
#include <gtest/gtest.h>

#include "FakeWindows.h"
#include "hosts/DefaultHosts.h"
#include "hosts/HostsTable.h"

namespace quarnel {
namespace {

using testing::FakeWindows;

TEST(HostsTable, SaveLeavesOutMarkedRowsAndAppendsLines) {
  FakeWindows windows;
  // The file has bare LF breaks and none after its last line, so the save has to supply CR LF
  // everywhere, also between the old last line and the first one appended.
  windows.SetHosts("# head\n1.1.1.1 a\n2.2.2.2 b\n\n3.3.3.3 c");
  HostsTable table = LoadHostsTable();
  // The blank line is a row too. The test stops here on another size, since the indexes below
  // would otherwise reach past the table.
  ASSERT_EQ(5u, table.size());
  MarkForRemoval(table[2]);
  table[1].text = u"9.9.9.9 a";
  SaveHostsTable(table, {u"4.4.4.4 d", u"5.5.5.5 e"});
  EXPECT_EQ("# head\r\n9.9.9.9 a\r\n\r\n3.3.3.3 c\r\n4.4.4.4 d\r\n5.5.5.5 e\r\n", windows.Hosts());
}

// The two files differ although neither shows any text: one has no line to write, the other has
// one empty line, which is saved with its break and without the mark.
TEST(HostsTable, EmptyFileStaysEmptyAndMarkAloneBecomesCrLf) {
  FakeWindows windows;
  windows.SetHosts("");
  SaveHostsTable(LoadHostsTable());
  EXPECT_EQ("", windows.Hosts());
  windows.SetHosts("\xEF\xBB\xBF");
  SaveHostsTable(LoadHostsTable());
  EXPECT_EQ("\r\n", windows.Hosts());
}

TEST(DefaultHostsText, HasTheWindowsLayoutAndNoEntry) {
  const Lines& lines = DefaultHostsText();
  ASSERT_EQ(21u, lines.size());
  for (size_t index : {1, 3, 9, 12, 14}) EXPECT_EQ(u"#", lines[index]);
  EXPECT_EQ(u"", lines[17]);
  // The sample addresses are right-aligned: 7 + 12 and 8 + 11 both end at column 19. Five blanks
  // follow, the name begins at 24 and the comment at 48.
  EXPECT_EQ(u"102.54.94.97", lines[15].substr(7, 12));
  EXPECT_EQ(u"38.25.63.10", lines[16].substr(8, 11));
  for (size_t index : {15, 16}) {
    EXPECT_EQ(u"     ", lines[index].substr(19, 5));
    EXPECT_NE(u' ', lines[index][24]);
    EXPECT_EQ(u' ', lines[index][47]);
  }
  EXPECT_EQ(u"# source server", lines[15].substr(48));
  EXPECT_EQ(u"# x client host", lines[16].substr(48));
  EXPECT_EQ(27u, lines[19].size());
  EXPECT_EQ(27u, lines[20].size());
  FakeWindows windows;
  WriteDefaultHosts();
  // The sample addresses must stay behind their comment signs: a row with a host would make the
  // default text map a name.
  for (const HostsRow& row : LoadHostsTable()) EXPECT_EQ(u"", row.host) << row.text.size();
  EXPECT_EQ(EncodeTextLines(lines), windows.Hosts());
}

}  // namespace
}  // namespace quarnel
