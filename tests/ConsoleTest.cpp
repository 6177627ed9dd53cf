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

TEST(WriteConsoleLines, WritesTheBytesThatWriteConsoleLineWritesForEachLine) {
  for (const OutputKind kind : {OutputKind::kConsole, OutputKind::kFileOrPipe}) {
    for (const uint32_t code_page : {FakePlatform::kCodePageUtf8, FakePlatform::kCodePageAscii}) {
      SCOPED_TRACE(static_cast<int>(kind) * 100000 + code_page);
      FakePlatform fake;
      fake.console_code_page = fake.ansi_code_page = code_page;
      fake.output_kind = kind;
      ScopedPlatform scoped(fake);
      WriteConsoleLine(u"caf\u00E9");
      WriteConsoleLine(u"\uFFFD \U0001F600");
      FlushConsoleOutput();
      const std::string each = fake.output;
      fake.output.clear();
      // An ill-formed byte stands for U+FFFD.
      WriteConsoleLines("caf\xC3\xA9\r\n\xFF \xF0\x9F\x98\x80\r\n");
      FlushConsoleOutput();
      EXPECT_EQ(each, fake.output);
    }
  }
}

}  // namespace
}  // namespace quarnel
