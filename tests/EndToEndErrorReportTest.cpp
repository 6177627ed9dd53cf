// End-to-end: the one line that reports an error, its exit code, and a console that fails.
#include <gtest/gtest.h>

#include "ProgramRunner.h"

namespace quarnel::test {
namespace {

TEST(EndToEndErrors, MissingHostsFileIsReportedWithExitCodeOne) {
  Sandbox sandbox;
  const ProgramResult result = sandbox.Run({"/r", "ads.example"});
  EXPECT_EQ(1, result.exit_code);
  EXPECT_EQ("Removing entry from HOSTS file...\r\nEFOpenError: Cannot open file \"" +
                sandbox.HostsFile().string() + "\". The system cannot find the file specified\r\n",
            result.output);
  EXPECT_EQ("<missing>", sandbox.Read(sandbox.HostsFile()));
}

TEST(EndToEndErrors, IllFormedUtf8LeavesTheFileAsItWas) {
  Sandbox sandbox;
  sandbox.Write(sandbox.HostsFile(), "# caf\xE9\r\n");
  const ProgramResult result = sandbox.Run({"/a", "1.2.3.4", "x"});
  EXPECT_EQ(1, result.exit_code);
  EXPECT_EQ(
      "Adding entry to HOSTS file...\r\nEEncodingError: No mapping for the Unicode character "
      "exists in the target multi-byte code page\r\n",
      result.output);
  EXPECT_EQ("# caf\xE9\r\n", sandbox.Read(sandbox.HostsFile()));
}

// A character device is a console: every line is written at once and a failure stops the run.
TEST(EndToEndErrors, UnwritableConsoleEndsWithANoticeAndExitCodeOne) {
  Sandbox sandbox;
  sandbox.Write(sandbox.HostsFile(), "1.1.1.1 a\r\n");
  const ProgramResult result = sandbox.Run({"/r", "a"}, "", "/dev/full");
  EXPECT_EQ(1, result.exit_code);
  EXPECT_EQ("quarnel: EInOutError: I/O error 112\n", result.error_output);
  EXPECT_EQ("1.1.1.1 a\r\n", sandbox.Read(sandbox.HostsFile())) << "the edit never started";
}

// A pipe collects the lines until the run ends, and the failure of that last write is not told.
TEST(EndToEndErrors, PipeWhoseReaderHasGoneStopsNothing) {
  Sandbox sandbox;
  sandbox.Write(sandbox.HostsFile(), "1.1.1.1 a\r\n");
  const ProgramResult result = sandbox.Run({"/r", "a"}, "", kClosedPipe);
  EXPECT_EQ(0, result.exit_code);
  EXPECT_EQ("", result.error_output);
  EXPECT_EQ("", sandbox.Read(sandbox.HostsFile()));
}

}  // namespace
}  // namespace quarnel::test
