// The error kinds: the words each one carries.
#include <gtest/gtest.h>

#include "files/Errors.h"

namespace quarnel {
namespace {

TEST(EInOutError, MessagesFollowTheErrorCode) {
  EXPECT_EQ(u"File not found", EInOutError::FromCode(2).Message());
  EXPECT_EQ(u"File access denied", EInOutError::FromCode(5).Message());
  EXPECT_EQ(u"Disk full", EInOutError::FromCode(101).Message());
  EXPECT_EQ(u"I/O error 109", EInOutError::FromCode(109).Message());
}

}  // namespace
}  // namespace quarnel
