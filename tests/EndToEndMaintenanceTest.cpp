// End-to-end: /b, /res, /attr and /fdns on a sandbox HOSTS file, attributes as POSIX emulates them.
#include <gtest/gtest.h>

#include "ProgramRunner.h"
#include "SandboxAttributes.h"

namespace quarnel::test {
namespace {

// Runs backup, restore, attribute changes and the DNS flush in a sandbox and checks the files and
// attributes they leave. Backup and restore decode the source and write its lines as UTF-8 with CR
// LF, so the UTF-16 input built by this helper shows that they do not copy bytes. The helper
// writes the mark FF FE and then a zero after each byte, so it also serves for characters up to
// U+00FF. Backup leaves the HOSTS attributes alone, while restore always ends with archive alone,
// even when it fails to open the backup.
std::string Utf16LittleEndianWithMark(const std::string& ascii) {
  std::string bytes = "\xFF\xFE";
  for (char c : ascii) bytes += std::string{c, '\0'};
  return bytes;
}

// Counts CR LF pairs and steps over both characters, so text after the last pair is not counted: a
// CR LF b gives 1.
size_t LineCount(const std::string& text) {
  size_t count = 0;
  for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) {
    ++count;
  }
  return count;
}

constexpr char kBackupProgress[] = "Creating HOSTS file backup...\r\n";
constexpr char kRestoreProgress[] = "Restoring HOSTS file...\r\n";

TEST(EndToEndBackup, CreatesNestedFoldersAndCopiesLinesNotBytes) {
  Sandbox sandbox;
  // The input mixes LF with CR LF and ends without a break; in the backup all three lines end in
  // CR LF.
  sandbox.Write(sandbox.HostsFile(), Utf16LittleEndianWithMark("# list\n0.0.0.0 ads\r\n::1 x"));
  const ProgramResult result = sandbox.Run({"/B", "new\\nested\\hosts.bak"});
  EXPECT_EQ(0, result.exit_code);
  EXPECT_EQ(std::string(kBackupProgress) + "Done.\r\n", result.output);
  EXPECT_EQ("# list\r\n0.0.0.0 ads\r\n::1 x\r\n", sandbox.Read("new/nested/hosts.bak"));
  // The source keeps its encoding and its mixed line breaks, as a backup only reads it.
  EXPECT_EQ(Utf16LittleEndianWithMark("# list\n0.0.0.0 ads\r\n::1 x"),
            sandbox.Read(sandbox.HostsFile()));
}

// Slash and backslash both separate folders, even mixed in one path.
TEST(EndToEndBackup, CreatesFoldersNamedWithSlashes) {
  for (const std::string path : {"new1/new2/hosts.bak", "new1\\new2/hosts.bak"}) {
    SCOPED_TRACE(path);
    Sandbox sandbox;
    sandbox.Write(sandbox.HostsFile(), "0.0.0.0 ads\r\n");
    const ProgramResult result = sandbox.Run({"/b", path});
    EXPECT_EQ(0, result.exit_code);
    EXPECT_EQ(std::string(kBackupProgress) + "Done.\r\n", result.output);
    EXPECT_EQ("0.0.0.0 ads\r\n", sandbox.Read("new1/new2/hosts.bak"));
  }
}

TEST(EndToEndBackup, ReplacesAnExistingBackupAndLeavesHostsAttributesAlone) {
  Sandbox sandbox;
  sandbox.Write(sandbox.HostsFile(), "a\r\n");
  SetAttributes(sandbox.HostsFile(), kReadOnly | kHidden);
  // Longer than the new content, so a write that did not cut the old file would leave its tail
  // behind.
  sandbox.Write("old.bak", "a much longer backup that must not survive\r\n");
  const ProgramResult result = sandbox.Run({"/b", "old.bak"});
  EXPECT_EQ(0, result.exit_code);
  EXPECT_EQ("a\r\n", sandbox.Read("old.bak"));
  EXPECT_EQ(kReadOnly | kHidden, Attributes(sandbox.HostsFile()));
}

// With nothing after the last backslash the whole path is a folder. It is created first, and only
// then does opening it as a file fail, so the folder stays.
TEST(EndToEndBackup, PathEndingInABackslashCreatesTheFolderThenFails) {
  Sandbox sandbox;
  sandbox.Write(sandbox.HostsFile(), "a\r\n");
  const ProgramResult result = sandbox.Run({"/b", "made\\"});
  EXPECT_EQ(1, result.exit_code);
  EXPECT_EQ(std::string(kBackupProgress) + "EFCreateError: Cannot create file \"" +
                (sandbox.root() / "made/").string() + "\". Access is denied\r\n",
            result.output);
  EXPECT_TRUE(std::filesystem::is_directory(sandbox.root() / "made"));
}

// The HOSTS file is read before any folder is made, so a failed backup leaves no empty folders.
TEST(EndToEndBackup, WithoutHostsFileFailsBeforeCreatingAnyFolder) {
  Sandbox sandbox;
  const ProgramResult result = sandbox.Run({"/b", "new\\hosts.bak"});
  EXPECT_EQ(1, result.exit_code);
  EXPECT_EQ(std::string(kBackupProgress) + "EFOpenError: Cannot open file \"" +
                sandbox.HostsFile().string() + "\". The system cannot find the file specified\r\n",
            result.output);
  EXPECT_FALSE(std::filesystem::exists(sandbox.root() / "new"));
}

TEST(EndToEndRestore, WithoutPathWritesTheDefaultText) {
  // An empty quoted argument vanishes, so it asks for the default text as well.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"/res"}, std::vector<std::string>{"/RES", ""}}) {
    Sandbox sandbox;
    sandbox.Write(sandbox.HostsFile(), "0.0.0.0 gone\r\n");
    const ProgramResult result = sandbox.Run(arguments);
    EXPECT_EQ(0, result.exit_code);
    EXPECT_EQ(std::string(kRestoreProgress) + "Done.\r\n", result.output);
    const std::string hosts = sandbox.Read(sandbox.HostsFile());
    // The count and the checks of the first and last line pin the default text without repeating
    // it all here.
    EXPECT_EQ(21u, LineCount(hosts));
    EXPECT_EQ(0u, hosts.find("# Copyright (c) 1993-2009 Microsoft Corp.\r\n"));
    EXPECT_TRUE(hosts.ends_with("#\t::1             localhost\r\n")) << hosts;
  }
}

TEST(EndToEndRestore, FromUtf16BackupWritesUtf8WithCrLfAndArchiveAlone) {
  Sandbox sandbox;
  sandbox.Write(sandbox.HostsFile(), "0.0.0.0 old\r\n");
  SetAttributes(sandbox.HostsFile(), kHidden | kSystem);
  // A lone CR counts as a line break too. E9 followed by zero is U+00E9 in UTF-16, which comes out
  // as C3 A9 in UTF-8.
  const std::string backup = Utf16LittleEndianWithMark("# saved\r1.2.3.4 caf\xE9");
  sandbox.Write("saved.bak", backup);
  const ProgramResult result = sandbox.Run({"/res", "saved.bak"});
  EXPECT_EQ(0, result.exit_code);
  EXPECT_EQ(std::string(kRestoreProgress) + "Done.\r\n", result.output);
  EXPECT_EQ("# saved\r\n1.2.3.4 caf\xC3\xA9\r\n", sandbox.Read(sandbox.HostsFile()));
  // Hidden and system are dropped and not put back, unlike the attributes around an /am or /rm
  // edit.
  EXPECT_EQ(kArchive, Attributes(sandbox.HostsFile()));
  EXPECT_EQ(backup, sandbox.Read("saved.bak"));
}

// The attributes are reset before the backup is opened, so the failure leaves archive alone where
// read-only and hidden were. The bare LF shows that the content was not rewritten.
TEST(EndToEndRestore, MissingBackupLeavesTheContentButNotTheAttributes) {
  Sandbox sandbox;
  sandbox.Write(sandbox.HostsFile(), "0.0.0.0 keep\n");
  SetAttributes(sandbox.HostsFile(), kReadOnly | kHidden);
  const ProgramResult result = sandbox.Run({"/res", "missing.bak"});
  EXPECT_EQ(1, result.exit_code);
  EXPECT_EQ(std::string(kRestoreProgress) + "EFOpenError: Cannot open file \"" +
                (sandbox.root() / "missing.bak").string() +
                "\". The system cannot find the file specified\r\n",
            result.output);
  EXPECT_EQ("0.0.0.0 keep\n", sandbox.Read(sandbox.HostsFile()));
  EXPECT_EQ(kArchive, Attributes(sandbox.HostsFile()));
}

// An empty backup is valid input and does not fall back to the default text, which only a missing
// path asks for.
TEST(EndToEndRestore, EmptyBackupEmptiesTheHostsFile) {
  Sandbox sandbox;
  sandbox.Write(sandbox.HostsFile(), "0.0.0.0 gone\r\n");
  sandbox.Write("empty.bak", "");
  const ProgramResult result = sandbox.Run({"/res", "empty.bak"});
  EXPECT_EQ(0, result.exit_code);
  EXPECT_EQ("", sandbox.Read(sandbox.HostsFile()));
}

// Works because restore sets archive alone before it writes; the read-only attribute does not
// return.
TEST(EndToEndRestore, ReadOnlyHostsFileIsRestoredAndLeftWritable) {
  Sandbox sandbox;
  sandbox.Write(sandbox.HostsFile(), "0.0.0.0 old\r\n");
  SetAttributes(sandbox.HostsFile(), kReadOnly);
  sandbox.Write("b.bak", "0.0.0.0 new\n");
  const ProgramResult result = sandbox.Run({"/res", "b.bak"});
  EXPECT_EQ(0, result.exit_code);
  EXPECT_EQ(std::string(kRestoreProgress) + "Done.\r\n", result.output);
  EXPECT_EQ("0.0.0.0 new\r\n", sandbox.Read(sandbox.HostsFile()));
  EXPECT_EQ(kArchive, Attributes(sandbox.HostsFile()));
}

TEST(EndToEndAttributes, ModesReplaceTheWholeSetAndUnknownModesChangeNothing) {
  struct Case {
    const char* mode;
    uint32_t after;
  };
  // Each case starts from hidden, system and archive. Mode r leaves read-only alone and so drops
  // archive as well, and case is ignored. The unknown mode x keeps the starting set, yet still
  // prints Done. and exits with 0.
  const Case cases[] = {
      {"r", kReadOnly},
      {"RA", kReadOnly | kArchive},
      {"a", kArchive},
      {"x", kHidden | kSystem | kArchive},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Sandbox sandbox;
    sandbox.Write(sandbox.HostsFile(), "0.0.0.0 x\r\n");
    SetAttributes(sandbox.HostsFile(), kHidden | kSystem | kArchive);
    const ProgramResult result = sandbox.Run({"/Attr", c.mode});
    EXPECT_EQ(0, result.exit_code);
    EXPECT_EQ("Changing Attributes for HOSTS file...\r\nDone.\r\n", result.output);
    EXPECT_EQ(c.after, Attributes(sandbox.HostsFile()));
    EXPECT_EQ("0.0.0.0 x\r\n", sandbox.Read(sandbox.HostsFile()));
  }
}

// Uses /b with the HOSTS file as its own target to probe for write access: refused with 1 while
// read-only, accepted with 0 once mode a has replaced that attribute.
TEST(EndToEndAttributes, ReadOnlyModeThenArchiveModeMakesTheFileWritableAgain) {
  Sandbox sandbox;
  sandbox.Write(sandbox.HostsFile(), "0.0.0.0 x\r\n");
  EXPECT_EQ(0, sandbox.Run({"/attr", "r"}).exit_code);
  EXPECT_EQ(1, sandbox.Run({"/b", "System32\\drivers\\etc\\hosts"}).exit_code);
  EXPECT_EQ(0, sandbox.Run({"/attr", "a"}).exit_code);
  EXPECT_EQ(0, sandbox.Run({"/b", "System32\\drivers\\etc\\hosts"}).exit_code);
  EXPECT_EQ(kArchive, Attributes(sandbox.HostsFile()));
}

TEST(EndToEndAttributes, WithoutHostsFileReportsItAndCreatesNothing) {
  Sandbox sandbox;
  const ProgramResult result = sandbox.Run({"/attr", "r"});
  EXPECT_EQ(1, result.exit_code);
  EXPECT_EQ("Changing Attributes for HOSTS file...\r\nEFOpenError: Cannot open file \"" +
                sandbox.HostsFile().string() + "\". The system cannot find the file specified\r\n",
            result.output);
  EXPECT_EQ("<missing>", sandbox.Read(sandbox.HostsFile()));
}

TEST(EndToEndFlushDns, PrintsNothingAtAll) {
  Sandbox sandbox;
  // The sandbox has no HOSTS file, so the flush does not depend on one. It is also the one command
  // here without a progress line or Done.
  for (const char* word : {"/fdns", "/FDNS"}) {
    const ProgramResult result = sandbox.Run({word});
    EXPECT_EQ(0, result.exit_code);
    EXPECT_EQ("", result.output);
    EXPECT_EQ("", result.error_output);
  }
}

}  // namespace
}  // namespace quarnel::test
