// WindowsErrorText: the system's words for the codes that the emulation gives, and a number for
// any other.
#include <gtest/gtest.h>

#include "platform/ErrorCodes.h"
#include "platform/WindowsErrorTexts.h"

namespace quarnel {
namespace {

TEST(WindowsErrorText, WordsEachCodeAsTheSystemDoes) {
  EXPECT_EQ(u"The system cannot find the file specified.\r\n",
            WindowsErrorText(kErrorFileNotFound));
  EXPECT_EQ(u"Access is denied.\r\n", WindowsErrorText(kErrorAccessDenied));
  EXPECT_EQ(u"There is not enough space on the disk.\r\n", WindowsErrorText(kErrorDiskFull));
  // ERROR_NETWORK_UNREACHABLE, which the emulation never gives.
  EXPECT_EQ(u"System error 1231.\r\n", WindowsErrorText(1231));
}

}  // namespace
}  // namespace quarnel
