// Console lines: the code page follows where standard output leads.
#include <gtest/gtest.h>

#include "cli/Console.h"
#include "platform/FakePlatform.h"

namespace quarnel {
namespace {

TEST(WriteLineAtOnce, UsesTheConsoleCodePageOnAConsoleAndTheAnsiOneElsewhere) {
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
    WriteLineAtOnce(u"caf\u00E9");
    FlushConsoleOutput();
    EXPECT_EQ(c.expected, fake.output);
  }
}

// Answer lines to a file or a pipe wait for 64 KiB, in one buffer with the console lines, so that
// an error line after an answer comes after it; JSON bytes go out as they are.
TEST(WriteLineBuffered, WaitsFor64KiBInTheBufferOfEveryLine) {
  FakePlatform fake;
  fake.ansi_code_page = FakePlatform::kCodePageAscii;
  ScopedPlatform scoped(fake);
  WriteLineBuffered(u"caf\u00E9");
  WriteUtf8Bytes("{\"a\":\"caf\xC3\xA9\"}\r\n");
  WriteLineAtOnce(u"error");
  EXPECT_EQ("", fake.output);
  FlushConsoleOutput();
  EXPECT_EQ("caf?\r\n{\"a\":\"caf\xC3\xA9\"}\r\nerror\r\n", fake.output);

  fake.output.clear();
  const std::u16string line(1022, u'x');  // 1 KiB with CR LF
  for (int count = 0; count < 63; ++count) WriteLineBuffered(line);
  EXPECT_EQ("", fake.output);
  WriteLineBuffered(line);
  EXPECT_EQ(64u * 1024, fake.output.size());
  FlushConsoleOutput();
}

TEST(WriteLineBuffered, AFailedWriteIsRaisedAtTheLineThatFilledTheBuffer) {
  FakePlatform fake;
  fake.output_error = kErrorDiskFull;
  ScopedPlatform scoped(fake);
  const std::u16string line(1022, u'x');
  for (int count = 0; count < 63; ++count) WriteLineBuffered(line);
  EXPECT_THROW(WriteLineBuffered(line), EInOutError);
  FlushConsoleOutput();
}

TEST(WriteUtf8Bytes, GoesToAConsoleAtOnceWhateverItsCodePage) {
  FakePlatform fake;
  fake.output_kind = OutputKind::kConsole;
  fake.console_code_page = FakePlatform::kCodePageAscii;
  ScopedPlatform scoped(fake);
  WriteUtf8Bytes("\xE4\xB8\xAD");
  EXPECT_EQ("\xE4\xB8\xAD", fake.output);
}

TEST(Utf8LineBatch, WritesTheBytesThatWriteLineAtOnceWritesForEachLine) {
  for (const OutputKind kind : {OutputKind::kConsole, OutputKind::kFileOrPipe}) {
    for (const uint32_t code_page : {FakePlatform::kCodePageUtf8, FakePlatform::kCodePageAscii}) {
      SCOPED_TRACE(static_cast<int>(kind) * 100000 + code_page);
      FakePlatform fake;
      fake.console_code_page = fake.ansi_code_page = code_page;
      fake.output_kind = kind;
      ScopedPlatform scoped(fake);
      WriteLineAtOnce(u"caf\u00E9");
      WriteLineAtOnce(u"\uFFFD \U0001F600");
      FlushConsoleOutput();
      const std::string each = fake.output;
      fake.output.clear();
      Utf8LineBatch lines;
      lines.Add("caf\xC3\xA9");
      // An ill-formed byte stands for U+FFFD.
      lines.Add("\xFF \xF0\x9F\x98\x80");
      lines.Finish();
      FlushConsoleOutput();
      EXPECT_EQ(each, fake.output);
    }
  }
}

// Even a console sees the lines of a diff only in pieces of 64 KiB, and none that a failed run
// dropped before it finished them.
TEST(Utf8LineBatch, WritesPiecesOf64KiBAndWhatIsLeftAtFinish) {
  FakePlatform fake;
  fake.output_kind = OutputKind::kConsole;
  ScopedPlatform scoped(fake);
  const std::string line(1022, 'x');  // 1 KiB with CR LF
  {
    Utf8LineBatch dropped;
    dropped.Add(line);
  }
  EXPECT_EQ("", fake.output);
  Utf8LineBatch lines;
  for (int count = 0; count < 63; ++count) lines.Add(line);
  EXPECT_EQ("", fake.output);
  lines.Add(line);
  EXPECT_EQ(64u * 1024, fake.output.size());
  lines.Add("last");
  EXPECT_EQ(64u * 1024, fake.output.size());
  lines.Finish();
  EXPECT_EQ(64u * 1024 + 6, fake.output.size());
}

}  // namespace
}  // namespace quarnel
