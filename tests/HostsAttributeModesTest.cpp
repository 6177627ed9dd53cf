// SetHostsAttributes on what only the fake shows: a link's target, and changes that fail. Which
// mode sets what is held end to end (tests/end-to-end/Maintenance.cases).
#include <gtest/gtest.h>

#include "FakeWindows.h"
#include "platform/FakePlatform.h"
#include "maintenance/HostsAttributeModes.h"

namespace quarnel {
namespace {

const std::u16string& kHosts = test::kFakeHostsPath;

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
