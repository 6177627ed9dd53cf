// End-to-end: /a and /r, the invalid command line and the error report, run as a user would.
#include <gtest/gtest.h>

#include <filesystem>

#include "ProgramRunner.h"

namespace quarnel::test {
namespace {

TEST(EndToEndAdd, CreatesDefaultHostsThenAppendsEntry) {
  Sandbox sandbox;
  const ProgramResult result = sandbox.Run({"/a", "0.0.0.0", "ads.example"});
  EXPECT_EQ(0, result.exit_code);
  EXPECT_EQ("Adding entry to HOSTS file...\r\nDone.\r\n", result.output);
  EXPECT_EQ("", result.error_output);
  const std::string hosts = sandbox.Read(sandbox.HostsFile());
  EXPECT_EQ(0u, hosts.find("# Copyright (c) 1993-2009 Microsoft Corp.\r\n#\r\n"));
  EXPECT_TRUE(hosts.ends_with("#\t::1             localhost\r\n0.0.0.0 ads.example\r\n")) << hosts;
}

TEST(EndToEndAdd, RewritesFirstEntryDropsLaterOnesKeepsTheRest) {
  Sandbox sandbox;
  sandbox.Write(sandbox.HostsFile(),
                "# list\n  127.0.0.1 ADS.example other # old\n10.0.0.1 b\n1.1.1.1\tAds.Example\n");
  const ProgramResult result = sandbox.Run({"/A", "::1", "ads.example"});
  EXPECT_EQ(0, result.exit_code);
  EXPECT_EQ("# list\r\n::1 ads.example\r\n10.0.0.1 b\r\n", sandbox.Read(sandbox.HostsFile()));
}

TEST(EndToEndRemove, RemovesEveryEntryOfTheNameAndNothingElse) {
  Sandbox sandbox;
  sandbox.Write(sandbox.HostsFile(),
                "\xEF\xBB\xBF# ads.example\r\n0.0.0.0 ads.example\r10.0.0.1 ads.example.org\n"
                "::1 ADS.EXAMPLE\n");
  const ProgramResult result = sandbox.Run({"/r", "ads.example"});
  EXPECT_EQ("Removing entry from HOSTS file...\r\nDone.\r\n", result.output);
  EXPECT_EQ(0, result.exit_code);
  EXPECT_EQ("# ads.example\r\n10.0.0.1 ads.example.org\r\n", sandbox.Read(sandbox.HostsFile()));
}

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

TEST(EndToEndErrors, InvalidCommandLinesTouchNothingAndExitWithTwo) {
  const std::vector<std::vector<std::string>> command_lines = {
      {"/a", "1.2.3.4"},
      {"/a", "1.2.3.4", "x", "y"},
      {"/a", "1.2.3", "x"},
      {"/a", "fe80::1%4", "x"},
      {"/a", "1.2.3.4.5", "x"},
      {"/x"},
      {"/r"},
      {"a", "b"},
  };
  for (const auto& arguments : command_lines) {
    SCOPED_TRACE(arguments[0] + " with " + std::to_string(arguments.size()) + " arguments");
    Sandbox sandbox;
    const ProgramResult result = sandbox.Run(arguments);
    EXPECT_EQ(2, result.exit_code);
    EXPECT_EQ("Invalid command line. Run quarnel /? for usage.\r\n", result.output);
    EXPECT_EQ("<missing>", sandbox.Read(sandbox.HostsFile()));
  }
}

TEST(EndToEndArguments, LineBreaksInHostsAndAddressesMatchNoCommand) {
  const std::string hosts = "127.0.0.1 localhost\r\n::1 localhost\r\n";
  const std::vector<std::vector<std::string>> command_lines = {
      {"/a", "0.0.0.0", "x.example\r\n6.6.6.6 bank.example"},
      {"/a", "0.0.0.0", "x.example\n"},
      {"/a", "0.0.0.0\n", "x.example"},
      {"/a", "0.0.0.0\xE2\x80\xA8", "x.example"},
      {"/r", "localhost\r"},
      {"/rip", "127.0.0.1", "9.9.9.9\n"},
      {"/rip", "127.0.0.1", "9.9.9.9\x0B"},
      {"/rip", "127.0.0.1\r\n", "9.9.9.9"},
      {"/rip", "::1", "::2\xC2\x85"},
  };
  for (size_t i = 0; i < command_lines.size(); ++i) {
    SCOPED_TRACE("command line " + std::to_string(i));
    Sandbox sandbox;
    sandbox.Write(sandbox.HostsFile(), hosts);
    const ProgramResult result = sandbox.Run(command_lines[i]);
    EXPECT_EQ(2, result.exit_code);
    EXPECT_EQ("Invalid command line. Run quarnel /? for usage.\r\n", result.output);
    EXPECT_EQ(hosts, sandbox.Read(sandbox.HostsFile()));
  }
}

TEST(EndToEndArguments, BlanksAndHashStayAllowedInAHost) {
  Sandbox sandbox;
  sandbox.Write(sandbox.HostsFile(), "# x\r\n");
  const ProgramResult result = sandbox.Run({"/a", "1.2.3.4", "a #b\tc"});
  EXPECT_EQ(0, result.exit_code);
  EXPECT_EQ("# x\r\n1.2.3.4 a #b\tc\r\n", sandbox.Read(sandbox.HostsFile()));
}

TEST(EndToEndArguments, QuotedArgumentsArriveWholeAndEmptyOnesVanish) {
  Sandbox sandbox;
  // The empty argument vanishes, so /a meets exactly its two operands.
  const ProgramResult result = sandbox.Run({"/a", "", "999.1.1.1", "name with blank"});
  EXPECT_EQ(0, result.exit_code);
  const std::string hosts = sandbox.Read(sandbox.HostsFile());
  EXPECT_TRUE(hosts.ends_with("localhost\r\n999.1.1.1 name with blank\r\n")) << hosts;
}

// About 1,000 groups and more outrun the pattern engine's JIT stack; the entry is still one.
TEST(EndToEndLongAddress, IsRemovedAndAddedLikeAShortOne) {
  std::string address;
  for (int group = 0; group < 2000; ++group) address += "1:";
  address += "1";
  Sandbox sandbox;
  sandbox.Write(sandbox.HostsFile(), "# keep\r\n" + address + " victim\r\n");
  ProgramResult result = sandbox.Run({"/r", "victim"});
  EXPECT_EQ(0, result.exit_code);
  EXPECT_EQ("# keep\r\n", sandbox.Read(sandbox.HostsFile()));
  result = sandbox.Run({"/a", address, "victim"});
  EXPECT_EQ(0, result.exit_code);
  EXPECT_EQ("Adding entry to HOSTS file...\r\nDone.\r\n", result.output);
  EXPECT_EQ("# keep\r\n" + address + " victim\r\n", sandbox.Read(sandbox.HostsFile()));
}

}  // namespace
}  // namespace quarnel::test

namespace quarnel::test {
namespace {

TEST(EndToEndAttributes, ReadOnlyHostsIsEditedAndStaysReadOnly) {
  Sandbox sandbox;
  sandbox.Write(sandbox.HostsFile(), "1.1.1.1 a\r\n");
  std::filesystem::permissions(sandbox.HostsFile(), std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);
  const ProgramResult result = sandbox.Run({"/a", "2.2.2.2", "b"});
  EXPECT_EQ(0, result.exit_code);
  EXPECT_EQ("1.1.1.1 a\r\n2.2.2.2 b\r\n", sandbox.Read(sandbox.HostsFile()));
  const auto permissions = std::filesystem::status(sandbox.HostsFile()).permissions();
  EXPECT_EQ(std::filesystem::perms::none, permissions & std::filesystem::perms::owner_write);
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
