// End-to-end: /a and /r on a sandbox HOSTS file, run as a user would.
#include <gtest/gtest.h>

#include "ProgramRunner.h"
#include "SandboxAttributes.h"

namespace quarnel::test {
namespace {

// Runs the built program against a private HOSTS file and checks what a user would see: exit code,
// console text and the bytes left on disk. A test seeds the file first if it needs one, then calls
// Run, then reads the file back. Without seeding, /a starts from the default text. Expected files
// use CRLF throughout, even where the seed has LF or a lone CR, because an edit writes all line
// ends anew.
TEST(EndToEndAdd, CreatesDefaultHostsThenAppendsEntry) {
  Sandbox sandbox;
  const ProgramResult result = sandbox.Run({"/a", "0.0.0.0", "ads.example"});
  EXPECT_EQ(0, result.exit_code);
  EXPECT_EQ("Adding entry to HOSTS file...\r\nDone.\r\n", result.output);
  EXPECT_EQ("", result.error_output);
  const std::string hosts = sandbox.Read(sandbox.HostsFile());
  // Position 0 means the file starts with this text, so not even a byte order mark may come before
  // it.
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
  // The byte order mark is gone, and ads.example.org stays because whole names are compared, not
  // prefixes.
  EXPECT_EQ("# ads.example\r\n10.0.0.1 ads.example.org\r\n", sandbox.Read(sandbox.HostsFile()));
}

TEST(EndToEndArguments, BlanksAndHashStayAllowedInAHost) {
  Sandbox sandbox;
  sandbox.Write(sandbox.HostsFile(), "# x\r\n");
  const ProgramResult result = sandbox.Run({"/a", "1.2.3.4", "a #b\tc"});
  EXPECT_EQ(0, result.exit_code);
  // The operand is written as given, although a later read of this row would take only "a" as its
  // host name.
  EXPECT_EQ("# x\r\n1.2.3.4 a #b\tc\r\n", sandbox.Read(sandbox.HostsFile()));
}

TEST(EndToEndArguments, QuotedArgumentsArriveWholeAndEmptyOnesVanish) {
  Sandbox sandbox;
  // The empty argument vanishes, so /a meets exactly its two operands.
  const ProgramResult result = sandbox.Run({"/a", "", "999.1.1.1", "name with blank"});
  EXPECT_EQ(0, result.exit_code);
  const std::string hosts = sandbox.Read(sandbox.HostsFile());
  // Address groups have no range test, so 999 is accepted.
  EXPECT_TRUE(hosts.ends_with("localhost\r\n999.1.1.1 name with blank\r\n")) << hosts;
}

// About 1,000 groups and more outrun the pattern engine's JIT stack; the entry is still one.
TEST(EndToEndLongAddress, IsRemovedAndAddedLikeAShortOne) {
  std::string address;
  // 2000 rounds plus the final "1" make 2001 groups, or 4001 characters.
  for (int group = 0; group < 2000; ++group) address += "1:";
  address += "1";
  Sandbox sandbox;
  sandbox.Write(sandbox.HostsFile(), "# keep\r\n" + address + " victim\r\n");
  ProgramResult result = sandbox.Run({"/r", "victim"});
  EXPECT_EQ(0, result.exit_code);
  EXPECT_EQ("# keep\r\n", sandbox.Read(sandbox.HostsFile()));
  // The first run left only the comment row, so this one appends instead of rewriting.
  result = sandbox.Run({"/a", address, "victim"});
  EXPECT_EQ(0, result.exit_code);
  EXPECT_EQ("Adding entry to HOSTS file...\r\nDone.\r\n", result.output);
  EXPECT_EQ("# keep\r\n" + address + " victim\r\n", sandbox.Read(sandbox.HostsFile()));
}

TEST(EndToEndAttributes, ReadOnlyHostsIsEditedAndStaysReadOnly) {
  Sandbox sandbox;
  sandbox.Write(sandbox.HostsFile(), "1.1.1.1 a\r\n");
  // Set after seeding, so that the program is what meets the read-only file.
  SetAttributes(sandbox.HostsFile(), kReadOnly);
  const ProgramResult result = sandbox.Run({"/a", "2.2.2.2", "b"});
  EXPECT_EQ(0, result.exit_code);
  EXPECT_EQ("1.1.1.1 a\r\n2.2.2.2 b\r\n", sandbox.Read(sandbox.HostsFile()));
  EXPECT_EQ(kReadOnly, Attributes(sandbox.HostsFile()));
}

}  // namespace
}  // namespace quarnel::test
