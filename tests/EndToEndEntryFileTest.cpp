// End-to-end: /am, /rm and /rip, their lines on standard output, their errors and the files left.
#include <gtest/gtest.h>

#include <filesystem>

#include "ProgramRunner.h"
#include "SandboxAttributes.h"

namespace quarnel::test {
namespace {

namespace fs = std::filesystem;

// Runs the program in a sandbox and compares its exit code, its output and the HOSTS bytes left
// behind. An error line follows the progress line, and the constant and the helper below supply
// the two common ones. /am and /rm get past a read-only HOSTS file and put the attribute back,
// while /rip is refused by it. Successful edits end each line with CR LF.
const std::string kIllFormed =
    "EEncodingError: No mapping for the Unicode character exists in the target multi-byte code "
    "page\r\n";

// The program reports the full path, so callers pass root() / name even where the command line
// held only the name.
std::string CannotOpen(const fs::path& path) {
  return "EFOpenError: Cannot open file \"" + path.string() +
         "\". The system cannot find the file specified\r\n";
}

TEST(EndToEndAddEntries, MergesTheListAndKeepsTheAttributes) {
  Sandbox sandbox;
  sandbox.Write(sandbox.HostsFile(), "# mine\n1.1.1.1 ads.example old\n2.2.2.2 ADS.EXAMPLE\n");
  sandbox.Write("list.txt", "0.0.0.0 ads.example\n# skipped\nbare.example\n0.0.0.0 new.example\n");
  // Set before the run, so the merge can be written only if the program lifts the attribute first;
  // the last check shows it put back.
  SetAttributes(sandbox.HostsFile(), kReadOnly);
  const ProgramResult result = sandbox.Run({"/AM", "list.txt"});
  EXPECT_EQ(0, result.exit_code);
  EXPECT_EQ("Adding entries to HOSTS file...\r\nDone.\r\n", result.output);
  EXPECT_EQ("# mine\r\n0.0.0.0 ads.example\r\n0.0.0.0 new.example\r\n",
            sandbox.Read(sandbox.HostsFile()));
  EXPECT_EQ(kReadOnly, Attributes(sandbox.HostsFile()));
}

// The default text is written before the entry file is opened, so even the failed run leaves a
// HOSTS file behind.
TEST(EndToEndAddEntries, MissingEntryFileWithoutHostsFileLeavesTheDefaultText) {
  Sandbox sandbox;
  const ProgramResult result = sandbox.Run({"/am", "missing list.txt"});
  EXPECT_EQ(1, result.exit_code);
  EXPECT_EQ("Adding entries to HOSTS file...\r\n" + CannotOpen(sandbox.root() / "missing list.txt"),
            result.output);
  const std::string hosts = sandbox.Read(sandbox.HostsFile());
  EXPECT_TRUE(hosts.starts_with("# Copyright (c) 1993-2009 Microsoft Corp.\r\n")) << hosts;
  EXPECT_TRUE(hosts.ends_with("#\t::1             localhost\r\n")) << hosts;
}

TEST(EndToEndAddEntries, IllFormedFilesLeaveHostsAndItsAttributesAsTheyWere) {
  for (const bool hosts_ill_formed : {true, false}) {
    SCOPED_TRACE(hosts_ill_formed ? "HOSTS file" : "entry file");
    Sandbox sandbox;
    // E9 opens a three-byte UTF-8 sequence that the line feed after it cannot continue, so the
    // file does not decode.
    const std::string hosts = hosts_ill_formed ? "# caf\xE9\n1.1.1.1 a\n" : "1.1.1.1 a\n";
    sandbox.Write(sandbox.HostsFile(), hosts);
    sandbox.Write("list.txt", hosts_ill_formed ? "0.0.0.0 a\n" : "0.0.0.0 a # caf\xE9\n");
    SetAttributes(sandbox.HostsFile(), kReadOnly);
    const ProgramResult result = sandbox.Run({"/am", "list.txt"});
    EXPECT_EQ(1, result.exit_code);
    EXPECT_EQ("Adding entries to HOSTS file...\r\n" + kIllFormed, result.output);
    EXPECT_EQ(hosts, sandbox.Read(sandbox.HostsFile()));
    // The saved attributes come back even when the edit fails.
    EXPECT_EQ(kReadOnly, Attributes(sandbox.HostsFile()));
  }
}

TEST(EndToEndRemoveEntries, RemovesTheListedNamesAndKeepsTheAttributes) {
  Sandbox sandbox;
  sandbox.Write(sandbox.HostsFile(),
                "# ads.example\r\n0.0.0.0 ads.example\r\n10.0.0.1 keep.example ads.example\r\n"
                "::1 TRACK.example\r\n");
  sandbox.Write("list.txt", "ads.example # why\n\n9.9.9.9 track.example\n");
  SetAttributes(sandbox.HostsFile(), kReadOnly);
  const ProgramResult result = sandbox.Run({"/rm", "list.txt"});
  EXPECT_EQ(0, result.exit_code);
  EXPECT_EQ("Removing entries from HOSTS file...\r\nDone.\r\n", result.output);
  // The listed ads.example takes out its own entry, but not the line where it is the second name,
  // nor the comment line.
  EXPECT_EQ("# ads.example\r\n10.0.0.1 keep.example ads.example\r\n",
            sandbox.Read(sandbox.HostsFile()));
  EXPECT_EQ(kReadOnly, Attributes(sandbox.HostsFile()));
}

TEST(EndToEndRemoveEntries, ErrorsCreateAndChangeNothing) {
  struct Case {
    const char* why;
    const char* hosts;       // nullptr: no HOSTS file
    const char* entry_file;  // nullptr: no entry file
  };
  // C0 80 is an overlong form and ED A0 80 an encoded surrogate; UTF-8 allows neither.
  const Case cases[] = {
      {"missing entry file", "0.0.0.0 a\n", nullptr},
      {"missing HOSTS file", nullptr, "a\n"},
      {"ill-formed entry file", "0.0.0.0 a\n", "a\n\xC0\x80\n"},
      {"ill-formed HOSTS file", "0.0.0.0 a\n\xED\xA0\x80\n", "a\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Sandbox sandbox;
    if (c.hosts != nullptr) sandbox.Write(sandbox.HostsFile(), c.hosts);
    if (c.entry_file != nullptr) sandbox.Write("list.txt", c.entry_file);
    const ProgramResult result = sandbox.Run({"/rm", "list.txt"});
    EXPECT_EQ(1, result.exit_code);
    std::string report = kIllFormed;
    if (c.entry_file == nullptr) report = CannotOpen(sandbox.root() / "list.txt");
    if (c.hosts == nullptr) report = CannotOpen(sandbox.HostsFile());
    EXPECT_EQ("Removing entries from HOSTS file...\r\n" + report, result.output);
    // Read gives <missing> for an absent file, so this also shows that /rm, unlike /am, creates no
    // default HOSTS file.
    EXPECT_EQ(c.hosts == nullptr ? "<missing>" : c.hosts, sandbox.Read(sandbox.HostsFile()));
  }
}

TEST(EndToEndReplaceAddress, RewritesEveryEntryOfTheAddress) {
  Sandbox sandbox;
  sandbox.Write(sandbox.HostsFile(), "# 1.1.1.1 a\n  1.1.1.1 a b # c\n10.0.0.1 1.1.1.1\n1.1.1.1 d");
  const ProgramResult result = sandbox.Run({"/RIP", "1.1.1.1", "::1"});
  EXPECT_EQ(0, result.exit_code);
  EXPECT_EQ("Replacing IP 1.1.1.1 with ::1 ...\r\nDone.\r\n", result.output);
  EXPECT_EQ("# 1.1.1.1 a\r\n  ::1 a b # c\r\n10.0.0.1 1.1.1.1\r\n::1 d\r\n",
            sandbox.Read(sandbox.HostsFile()));
}

TEST(EndToEndReplaceAddress, ErrorsLeaveTheHostsFileAsItWas) {
  {
    SCOPED_TRACE("missing HOSTS file");
    Sandbox sandbox;
    const ProgramResult result = sandbox.Run({"/rip", "1.1.1.1", "0.0.0.0"});
    EXPECT_EQ(1, result.exit_code);
    EXPECT_EQ("Replacing IP 1.1.1.1 with 0.0.0.0 ...\r\n" + CannotOpen(sandbox.HostsFile()),
              result.output);
    EXPECT_EQ("<missing>", sandbox.Read(sandbox.HostsFile()));
  }
  {
    SCOPED_TRACE("ill-formed HOSTS file");
    Sandbox sandbox;
    sandbox.Write(sandbox.HostsFile(), "1.1.1.1 caf\xE9\n");
    const ProgramResult result = sandbox.Run({"/rip", "1.1.1.1", "0.0.0.0"});
    EXPECT_EQ(1, result.exit_code);
    EXPECT_EQ("Replacing IP 1.1.1.1 with 0.0.0.0 ...\r\n" + kIllFormed, result.output);
    EXPECT_EQ("1.1.1.1 caf\xE9\n", sandbox.Read(sandbox.HostsFile()));
  }
  {
    SCOPED_TRACE("read-only HOSTS file: no attribute step");
    Sandbox sandbox;
    sandbox.Write(sandbox.HostsFile(), "1.1.1.1 a\n");
    // /rip does not lift the attribute as /am and /rm do, so the error comes from creating the
    // file for writing, after it was read.
    SetAttributes(sandbox.HostsFile(), kReadOnly);
    const ProgramResult result = sandbox.Run({"/rip", "1.1.1.1", "0.0.0.0"});
    EXPECT_EQ(1, result.exit_code);
    EXPECT_EQ("Replacing IP 1.1.1.1 with 0.0.0.0 ...\r\nEFCreateError: Cannot create file \"" +
                  sandbox.HostsFile().string() + "\". Access is denied\r\n",
              result.output);
    EXPECT_EQ("1.1.1.1 a\n", sandbox.Read(sandbox.HostsFile()));
    EXPECT_EQ(kReadOnly, Attributes(sandbox.HostsFile()));
  }
}

}  // namespace
}  // namespace quarnel::test
