// The error kinds: the words each one carries.
#include <gtest/gtest.h>

#include "files/Errors.h"
#include "platform/ErrorCodes.h"

namespace quarnel {
namespace {

TEST(EInOutError, MessagesFollowTheErrorCode) {
  EXPECT_EQ(u"File not found", EInOutError::FromCode(kErrorFileNotFound).Message());
  EXPECT_EQ(u"File access denied", EInOutError::FromCode(kErrorAccessDenied).Message());
  EXPECT_EQ(u"Disk full", EInOutError::FromCode(kErrorRuntimeDiskFull).Message());
  // A code without words of its own is named by its number.
  EXPECT_EQ(u"I/O error 109", EInOutError::FromCode(kErrorBrokenPipe).Message());
}

}  // namespace
}  // namespace quarnel
