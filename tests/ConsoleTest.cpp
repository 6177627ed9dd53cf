// Console lines: the code page follows where standard output leads.
#include <gtest/gtest.h>

#include "cli/Console.h"
#include "platform/FakePlatform.h"

namespace quarnel {
namespace {

TEST(WriteConsoleLine, UsesTheConsoleCodePageOnAConsoleAndTheAnsiOneElsewhere) {
  struct Case {
    const char* why;
    OutputKind kind;
    std::string expected;
  };
  const Case cases[] = {
      {"console in UTF-8", OutputKind::kConsole, "caf\xC3\xA9\r\n"},
      {"file or pipe in the ANSI code page", OutputKind::kFileOrPipe, "caf?\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    FakePlatform fake;
    fake.console_code_page = FakePlatform::kCodePageUtf8;
    fake.ansi_code_page = FakePlatform::kCodePageAscii;
    fake.output_kind = c.kind;
    ScopedPlatform scoped(fake);
    WriteConsoleLine(u"caf\u00E9");
    FlushConsoleOutput();
    EXPECT_EQ(c.expected, fake.output);
  }
}

}  // namespace
}  // namespace quarnel
