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

// Answer lines to a file or a pipe wait for 64 KiB, in one buffer with the console lines, so that
// an error line after an answer comes after it; JSON bytes go out as they are.
TEST(WriteAnswerLine, WaitsFor64KiBInTheBufferOfEveryLine) {
  FakePlatform fake;
  fake.ansi_code_page = FakePlatform::kCodePageAscii;
  ScopedPlatform scoped(fake);
  WriteAnswerLine(u"caf\u00E9");
  WriteAnswerBytes("{\"a\":\"caf\xC3\xA9\"}\r\n");
  WriteConsoleLine(u"error");
  EXPECT_EQ("", fake.output);
  FlushConsoleOutput();
  EXPECT_EQ("caf?\r\n{\"a\":\"caf\xC3\xA9\"}\r\nerror\r\n", fake.output);

  fake.output.clear();
  const std::u16string line(1022, u'x');  // 1 KiB with CR LF
  for (int count = 0; count < 63; ++count) WriteAnswerLine(line);
  EXPECT_EQ("", fake.output);
  WriteAnswerLine(line);
  EXPECT_EQ(64u * 1024, fake.output.size());
  FlushConsoleOutput();
}

TEST(WriteAnswerLine, AFailedWriteIsRaisedAtTheLineThatFilledTheBuffer) {
  FakePlatform fake;
  fake.output_error = kErrorDiskFull;
  ScopedPlatform scoped(fake);
  const std::u16string line(1022, u'x');
  for (int count = 0; count < 63; ++count) WriteAnswerLine(line);
  EXPECT_THROW(WriteAnswerLine(line), EInOutError);
  FlushConsoleOutput();
}

TEST(WriteAnswerBytes, GoesToAConsoleAtOnceWhateverItsCodePage) {
  FakePlatform fake;
  fake.output_kind = OutputKind::kConsole;
  fake.console_code_page = FakePlatform::kCodePageAscii;
  ScopedPlatform scoped(fake);
  WriteAnswerBytes("\xE4\xB8\xAD");
  EXPECT_EQ("\xE4\xB8\xAD", fake.output);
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
