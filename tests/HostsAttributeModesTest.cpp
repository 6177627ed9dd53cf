// The /attr row: the mode lowered, then the whole attribute set replaced or left alone.
#include <gtest/gtest.h>

#include "FakeWindows.h"
#include "cli/CommandTable.h"
#include "cli/Console.h"
#include "platform/FakePlatform.h"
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

TEST(SetHostsAttributes, ReachesTheTargetOfALink) {
  test::FakeWindows windows;
  FakePlatform& fake = windows.fake;
  fake.AddFile(u"C:\\real\\hosts", "x", kAttributeHidden);
  fake.AddLink(kHosts, u"C:\\real\\hosts");
  SetHostsAttributes(u"r");
  EXPECT_EQ(kAttributeReadOnly, fake.FindFile(u"C:\\real\\hosts")->attributes);
}

TEST(SetHostsAttributes, ReportsAChangeThatDidNotHappen) {
  const std::string kPath = "\"C:\\Windows\\System32\\drivers\\etc\\hosts\". ";
  {
    SCOPED_TRACE("no HOSTS file: the words of every other command, nothing made");
    test::FakeWindows windows;
    EXPECT_EQ("EFOpenError: Cannot open file " + kPath + "The system cannot find the file specified",
              test::ReportOf([] { SetHostsAttributes(u"ra"); }));
    EXPECT_EQ("<missing>", windows.Hosts());
  }
  {
    SCOPED_TRACE("the system refuses the change");
    test::FakeWindows windows;
    windows.SetHosts("x", kAttributeHidden);
    windows.fake.set_attributes_error = kErrorAccessDenied;
    EXPECT_EQ("EInOutError: Cannot set the attributes of file " + kPath + "Access is denied",
              test::ReportOf([] { SetHostsAttributes(u"r"); }));
    EXPECT_EQ(kAttributeHidden, windows.fake.FindFile(kHosts)->attributes);
  }
  {
    SCOPED_TRACE("a mode that sets nothing asks nothing of the file");
    test::FakeWindows windows;
    EXPECT_NO_THROW(SetHostsAttributes(u"x"));
  }
}

}  // namespace
}  // namespace quarnel
