// The command table's progress lines.
#include <gtest/gtest.h>

#include "cli/CommandTable.h"

namespace quarnel {
namespace {

TEST(ExpandProgressLine, PutsArgumentsInOnePass) {
  const Arguments arguments = {u"q", u"/rip", u"{3}", u"::1"};
  EXPECT_EQ(u"Replacing IP {3} with ::1 ...",
            ExpandProgressLine(u"Replacing IP {2} with {3} ...", arguments));
  EXPECT_EQ(u"Restoring HOSTS file...", ExpandProgressLine(u"Restoring HOSTS file...", arguments));
}

}  // namespace
}  // namespace quarnel
