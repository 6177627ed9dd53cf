// The /attr row: the mode lowered, then the whole attribute set replaced or left alone.
#include <gtest/gtest.h>

#include "FakeWindows.h"
#include "cli/CommandTable.h"
#include "cli/Console.h"
#include "fake/FakePlatform.h"
#include "maintenance/HostsAttributeModes.h"

namespace quarnel {
namespace {

const std::u16string& kHosts = test::kFakeHostsPath;
constexpr uint32_t kEverything = kProtectiveAttributes | kAttributeArchive;

void RunAttr(const std::u16string& mode) {
  const Arguments arguments = {u"quarnel", u"/ATTR", mode};
  const CommandRow* row = FindCommand(arguments);
  ASSERT_NE(nullptr, row);
  RunCommand(*row, arguments);
  // As the end of a run does, so the lines reach the fake's output.
  FlushConsoleOutput();
}

TEST(SetHostsAttributes, ModeInAnyCaseReplacesTheWholeSet) {
  struct Case {
    std::u16string mode;
    uint32_t before, after;
  };
  const Case cases[] = {
      {u"r", kEverything, kAttributeReadOnly},
      {u"R", kAttributeArchive, kAttributeReadOnly},
      {u"ra", kAttributeHidden, kAttributeReadOnly | kAttributeArchive},
      {u"RA", kAttributeHidden, kAttributeReadOnly | kAttributeArchive},
      {u"aR", kAttributeSystem, kAttributeReadOnly | kAttributeArchive},
      {u"a", kEverything, kAttributeArchive},
      {u"A", kAttributeReadOnly, kAttributeArchive},
      {u"x", kEverything, kEverything},
      {u"rar", kAttributeHidden, kAttributeHidden},
      {u"r ", kAttributeHidden, kAttributeHidden},
      {u"\u0131", kAttributeHidden, kAttributeHidden},  // dotless i: lowering is ASCII only
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode.begin(), c.mode.end()));
    test::FakeWindows windows;
    FakePlatform& fake = windows.fake;
    fake.AddFile(kHosts, "x", c.before);
    RunAttr(c.mode);
    EXPECT_EQ(c.after, fake.FindFile(kHosts)->attributes);
    EXPECT_EQ("Changing Attributes for HOSTS file...\r\nDone.\r\n", fake.output);
  }
}

TEST(SetHostsAttributes, ReachesTheTargetOfALinkAndIgnoresAMissingFile) {
  test::FakeWindows windows;
  FakePlatform& fake = windows.fake;
  fake.AddFile(u"C:\\real\\hosts", "x", kAttributeHidden);
  fake.AddLink(kHosts, u"C:\\real\\hosts");
  SetHostsAttributes(u"r");
  EXPECT_EQ(kAttributeReadOnly, fake.FindFile(u"C:\\real\\hosts")->attributes);

  test::FakeWindows without_hosts;
  EXPECT_NO_THROW(SetHostsAttributes(u"ra"));
  EXPECT_EQ("<missing>", without_hosts.Hosts());
}

}  // namespace
}  // namespace quarnel
