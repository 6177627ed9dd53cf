// End-to-end: what is not a text file (FIFOs, devices) and files larger than memory allows.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include "ProgramRunner.h"

namespace quarnel::test {
namespace {

// Gives the program files it must not read or write as text, then one too large for its memory,
// and expects a single error line, exit code 1 and an unchanged HOSTS file. Opening a FIFO that
// has no partner normally blocks, so a run that comes back at all is part of the proof.
TEST(EndToEndHostileFiles, WhatIsNotARegularFileIsRefusedAtOnce) {
  struct Case {
    const char* why;
    std::vector<std::string> arguments;
    // May hold <root> for the sandbox directory, which is known only once the case runs.
    std::string output;
  };
  const std::string hosts_path = "\\System32\\drivers\\etc\\hosts";
  const Case cases[] = {
      {"a FIFO as entry file",
       {"/am", "fifo"},
       "Adding entries to HOSTS file...\r\nEFOpenError: "
       "Cannot open file \"<root>/fifo\". Access is denied\r\n"},
      {"a device as entry file",
       {"/am", "/dev/zero"},
       "Adding entries to HOSTS file...\r\nEFOpenError: Cannot open file \"/dev/zero\". Access is "
       "denied\r\n"},
      {"a device to restore from",
       {"/res", "/dev/urandom"},
       "Restoring HOSTS file...\r\nEFOpenError: Cannot open file \"/dev/urandom\". Access is "
       "denied\r\n"},
      {"a FIFO as backup target",
       {"/b", "fifo"},
       "Creating HOSTS file backup...\r\nEFCreateError: "
       "Cannot create file \"<root>/fifo\". Access is "
       "denied\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Sandbox sandbox;
    sandbox.Write(sandbox.HostsFile(), "1.1.1.1 a\r\n");
    ASSERT_EQ(0, ::mkfifo((sandbox.root() / "fifo").c_str(), 0666));
    const ProgramResult result = sandbox.Run(c.arguments);
    EXPECT_EQ(1, result.exit_code);
    std::string expected = c.output;
    // 6 is the length of <root>. The /dev cases have no such mark and are compared as written.
    if (const size_t at = expected.find("<root>"); at != std::string::npos) {
      expected.replace(at, 6, sandbox.root().string());
    }
    EXPECT_EQ(expected, result.output);
    EXPECT_EQ("1.1.1.1 a\r\n", sandbox.Read(sandbox.HostsFile()));
  }
  // The HOSTS file itself is a FIFO here, so it needs a sandbox outside the table, whose cases
  // write a regular one. Its content is not read back, because that read could block.
  Sandbox sandbox;
  ASSERT_EQ(0, ::mkfifo(sandbox.HostsFile().c_str(), 0666));
  const ProgramResult result = sandbox.Run({"/a", "0.0.0.0", "x"});
  EXPECT_EQ(1, result.exit_code);
  EXPECT_EQ("Adding entry to HOSTS file...\r\nEFOpenError: Cannot open file \"" +
                sandbox.HostsFile().string() + "\". Access is denied\r\n",
            result.output);
}

TEST(EndToEndHostileFiles, RunningOutOfMemoryIsOneErrorLineOnStandardOutput) {
  Sandbox sandbox;
  // The inner block closes the stream, so all 160 blocks of 1 MiB are on disk before the program
  // starts.
  sandbox.Write(sandbox.HostsFile(), "1.1.1.1 a\r\n");
  {
    std::ofstream big(sandbox.root() / "big.txt", std::ios::binary);
    const std::string block(1 << 20, 'a');
    for (int i = 0; i < 160; ++i) big << block;
  }
  // 100 MB of address space: the program starts, but a 160 MB entry file does not fit.
  const std::string command = "cd '" + sandbox.root().string() + "' && WINDIR='" +
                              sandbox.root().string() + "' sh -c 'ulimit -v 100000; exec \"$0\" " +
                              "/am big.txt' '" QUARNEL_PROGRAM "' >out.txt 2>err.txt";
  // The shell sets the limit and exec then replaces it with the program, passed in as $0, so the
  // status is the program's own. ulimit -v counts in KiB.
  const int status = std::system(command.c_str());
  // A program killed by a signal would fail here instead of passing for an ordinary error exit.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(1, WEXITSTATUS(status));
  EXPECT_EQ("Adding entries to HOSTS file...\r\nEOutOfMemory: Out of memory\r\n",
            sandbox.Read("out.txt"));
  EXPECT_EQ("", sandbox.Read("err.txt"));
  EXPECT_EQ("1.1.1.1 a\r\n", sandbox.Read(sandbox.HostsFile()));
}

}  // namespace
}  // namespace quarnel::test
