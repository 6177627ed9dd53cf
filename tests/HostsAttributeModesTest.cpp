// SetHostsAttributes on what only the fake shows: a link's target, and a change that fails. Which
// mode sets what, and what a missing HOSTS file gives, are held end to end (Maintenance.cases).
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
  test::FakeWindows windows;
  windows.SetHosts("x", kAttributeHidden);
  windows.fake.set_attributes_error = kErrorAccessDenied;
  EXPECT_EQ(
      "EInOutError: Cannot set the attributes of file "
      "\"C:\\Windows\\System32\\drivers\\etc\\hosts\". Access is denied",
      test::ReportOf([] { SetHostsAttributes(u"r"); }));
  EXPECT_EQ(kAttributeHidden, windows.fake.FindFile(kHosts)->attributes);
}

}  // namespace
}  // namespace quarnel
