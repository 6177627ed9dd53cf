// /n before an editing command: the diff it prints, its exit code, and that it writes nothing,
// takes no lock and agrees with what the edit itself then writes.
#include <gtest/gtest.h>

#include <optional>

#include "FakeWindows.h"
#include "cli/Run.h"
#include "files/TextBytes.h"
#include "hosts/DefaultHosts.h"
#include "model/UnifiedDiff.h"
#include "text/Utf.h"

namespace quarnel {
namespace {

using test::FakeWindows;

const std::string kHeaders =
    "--- C:\\Windows\\System32\\drivers\\etc\\hosts\r\n"
    "+++ C:\\Windows\\System32\\drivers\\etc\\hosts\r\n";
const std::string kHosts = "127.0.0.1 localhost\r\n# mine\r\n0.0.0.0 ads.example\r\n";

// The lines of the file `bytes` as the program reads them; none for a missing file.
std::vector<std::string> LinesOf(const std::optional<std::string>& bytes) {
  std::vector<std::string> lines;
  if (!bytes) return lines;
  ForEachTextLine(DecodeTextBytes(*bytes),
                  [&lines](std::string_view line, bool) { lines.emplace_back(line); });
  return lines;
}

// `text` of ASCII characters alone as a UTF-16 LE file with its byte-order mark.
std::string Utf16Le(std::string_view text) {
  std::string bytes = "\xFF\xFE";
  for (const char c : text) bytes += {c, '\0'};
  return bytes;
}

// One run of `command` on a fresh fake that holds `hosts` (none: no HOSTS file) and the files
// that the commands below name.
struct RunResult {
  int exit_code;
  std::string output;
  std::optional<std::string> hosts;
  bool written;
};

RunResult RunOn(const std::optional<std::string>& hosts, const std::u16string& command,
                uint32_t attributes = kAttributeArchive) {
  FakeWindows windows;
  if (hosts) windows.SetHosts(*hosts, attributes);
  windows.SetEntryFile("1.1.1.1 ADS.example\r\n0.0.0.0 more.example\r\n# not an entry\r\n");
  windows.fake.AddFile(u"C:\\work\\names.txt", "localhost\r\nads.example\r\n");
  windows.fake.AddFile(u"C:\\work\\backup.txt", "127.0.0.1 localhost\n::1 localhost\n");
  windows.fake.command_line = u"quarnel.exe " + command;
  const auto files_before = windows.fake.files;
  RunResult result{quarnel::Run(), windows.fake.output, std::nullopt,
                   !windows.fake.replacements_begun.empty()};
  if (windows.Hosts() != "<missing>") result.hosts = windows.Hosts();
  if (command.starts_with(u"/n") || command.starts_with(u"/N")) {
    // A preview leaves every file as it was, takes no lock and changes no attribute.
    EXPECT_FALSE(result.written);
    EXPECT_EQ(0u, windows.fake.edit_lock_wait);
    EXPECT_TRUE(windows.fake.attribute_changes.empty());
    EXPECT_EQ(files_before.size(), windows.fake.files.size());
    for (const auto& [path, file] : files_before) {
      const FakePlatform::File* now = windows.fake.FindFile(path);
      EXPECT_TRUE(now != nullptr && now->bytes == file.bytes && now->attributes == file.attributes)
          << ToUtf8(path);
    }
  }
  return result;
}

TEST(Preview, PrintsTheDiffOfTheEditAndExitsWithThreeWhereItWouldWrite) {
  struct Case {
    const char* why;
    std::u16string command;
    std::optional<std::string> hosts;
    std::string hunks;  // the output after the headers
    int exit_code;
  };
  std::string default_text;
  for (const std::string& line : LinesOf(std::string(DefaultHostsText()))) {
    default_text += "+" + line + "\r\n";
  }
  const Case cases[] = {
      {"/a of a new name: added at the end", u"/n /a 0.0.0.0 new.example", kHosts,
       "@@ -1,3 +1,4 @@\r\n 127.0.0.1 localhost\r\n # mine\r\n 0.0.0.0 ads.example\r\n"
       "+0.0.0.0 new.example\r\n",
       kExitNo},
      {"/a of the entry as it stands", u"/n /a 0.0.0.0 ads.example", kHosts, "", kExitSuccess},
      {"/r of the last line", u"/n /r ads.example", kHosts,
       "@@ -1,3 +1,2 @@\r\n 127.0.0.1 localhost\r\n # mine\r\n-0.0.0.0 ads.example\r\n",
       kExitNo},
      {"/r in other letter case", u"/N /R ADS.EXAMPLE", kHosts,
       "@@ -1,3 +1,2 @@\r\n 127.0.0.1 localhost\r\n # mine\r\n-0.0.0.0 ads.example\r\n",
       kExitNo},
      {"/r of a name not there", u"/n /r other.example", kHosts, "", kExitSuccess},
      {"/am: a line rewritten and one appended", u"/n /am C:\\work\\list.txt", kHosts,
       "@@ -1,3 +1,4 @@\r\n 127.0.0.1 localhost\r\n # mine\r\n-0.0.0.0 ads.example\r\n"
       "+1.1.1.1 ADS.example\r\n+0.0.0.0 more.example\r\n",
       kExitNo},
      {"/rm: the first and the last line", u"/n /rm C:\\work\\names.txt", kHosts,
       "@@ -1,3 +1,1 @@\r\n-127.0.0.1 localhost\r\n # mine\r\n-0.0.0.0 ads.example\r\n",
       kExitNo},
      {"/rip of the first line", u"/n /rip 127.0.0.1 ::1", kHosts,
       "@@ -1,3 +1,3 @@\r\n-127.0.0.1 localhost\r\n+::1 localhost\r\n # mine\r\n"
       " 0.0.0.0 ads.example\r\n",
       kExitNo},
      {"/res of a backup: the first line kept", u"/n /res C:\\work\\backup.txt", kHosts,
       "@@ -1,3 +1,2 @@\r\n 127.0.0.1 localhost\r\n-# mine\r\n-0.0.0.0 ads.example\r\n"
       "+::1 localhost\r\n",
       kExitNo},
      {"/a without a HOSTS file: the default text and the entry", u"/n /a 0.0.0.0 new.example",
       std::nullopt, "@@ -0,0 +1,22 @@\r\n" + default_text + "+0.0.0.0 new.example\r\n",
       kExitNo},
      {"/res without a HOSTS file", u"/n /res", std::nullopt, "@@ -0,0 +1,21 @@\r\n" + default_text,
       kExitNo},
      {"/res of the text there", u"/n /res", std::string(DefaultHostsText()), "", kExitSuccess},
      {"UTF-16", u"/n /r ads.example", Utf16Le("# mine\n0.0.0.0 ads.example\n"),
       "@@ -1,2 +1,1 @@\r\n # mine\r\n-0.0.0.0 ads.example\r\n", kExitNo},
      // The lines stay; the bytes that /r would write do not: only the file's form changes.
      {"line breaks other than CR LF", u"/n /r other.example", "# mine\n127.0.0.1 localhost", "",
       kExitNo},
      {"a byte-order mark", u"/n /r other.example", "\xEF\xBB\xBF# mine\r\n", "", kExitNo},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const RunResult run = RunOn(c.hosts, c.command);
    EXPECT_EQ(c.exit_code, run.exit_code);
    EXPECT_EQ(c.hunks.empty() ? "" : kHeaders + c.hunks, run.output);
    EXPECT_EQ(c.hosts, run.hosts);
  }
}

// The preview and the edit, each on the same files: the preview says 3 exactly where the edit
// writes, and its diff applied to the lines before gives the lines that the edit wrote.
TEST(Preview, AgreesWithTheEditThatFollowsIt) {
  std::string many;
  for (int i = 0; i < 40; ++i) {
    const std::string number = std::to_string(i);
    many += i % 9 == 4 ? "0.0.0.0 ads.example # " + number + "\r\n"
                       : "10.0.0." + number + " host" + number + "\r\n";
  }
  // A diff longer than the pieces in which it is written.
  std::string large;
  for (int i = 0; i < 4000; ++i)
    large.append("0.0.0.0 ads.example # ").append(std::to_string(i)).append("\r\n");
  const std::optional<std::string> hosts_files[] = {
      kHosts,
      many,
      large,
      "",
      std::nullopt,
      "0.0.0.0 ads.example\n127.0.0.1 localhost",
      "127.0.0.1 localhost\r0.0.0.0 ads.example\r\n\r\n",
      "\xEF\xBB\xBF"
      "0.0.0.0 ads.example\r\n",
      Utf16Le("#\r\n1 x\r\n0.0.0.0 ads.example"),
      std::string(DefaultHostsText()),
  };
  const std::u16string edits[] = {
      u"/a 0.0.0.0 new.example",
      u"/a 0.0.0.0 ads.example",
      u"/a 9.9.9.9 ADS.EXAMPLE",
      u"/r ads.example",
      u"/r host7",
      u"/am C:\\work\\list.txt",
      u"/rm C:\\work\\names.txt",
      u"/rip 0.0.0.0 1.2.3.4",
      u"/rip 10.0.0.9 ::1",
      u"/res C:\\work\\backup.txt",
      u"/res",
  };
  for (const auto& hosts : hosts_files) {
    for (const std::u16string& edit : edits) {
      SCOPED_TRACE(ToUtf8(edit) + " on " + testing::PrintToString(hosts));
      const RunResult done = RunOn(hosts, edit);
      const RunResult preview = RunOn(hosts, u"/n " + edit);
      if (done.exit_code != kExitSuccess) {
        EXPECT_EQ(kExitError, preview.exit_code);
        continue;
      }
      EXPECT_EQ(done.written ? kExitNo : kExitSuccess, preview.exit_code);
      const test::AppliedDiff applied = test::ApplyUnifiedDiff(LinesOf(hosts), preview.output);
      EXPECT_EQ("", applied.error) << preview.output;
      EXPECT_EQ(LinesOf(done.hosts), applied.lines) << preview.output;
    }
  }
}

TEST(Preview, ReportsErrorsAsTheEditDoesAndWaitsForNoRun) {
  FakeWindows windows;
  windows.SetHosts(kHosts);
  // Another run holds the lock: a preview only reads, so it does not wait.
  windows.fake.edit_lock_error = kErrorSharingViolation;
  windows.fake.command_line = u"quarnel.exe /n /r ads.example";
  EXPECT_EQ(kExitNo, quarnel::Run());

  const std::string missing = " The system cannot find the file specified\r\n";
  const RunResult no_hosts = RunOn(std::nullopt, u"/n /r ads.example");
  EXPECT_EQ(kExitError, no_hosts.exit_code);
  EXPECT_EQ(
      "EFOpenError: Cannot open file \"C:\\Windows\\System32\\drivers\\etc\\hosts\"." + missing,
      no_hosts.output);
  // Unlike /am itself, the preview makes no default HOSTS file before the entry file's error.
  const RunResult no_list = RunOn(std::nullopt, u"/n /am C:\\work\\absent.txt");
  EXPECT_EQ(kExitError, no_list.exit_code);
  EXPECT_EQ("EFOpenError: Cannot open file \"C:\\work\\absent.txt\"." + missing, no_list.output);
  EXPECT_EQ(std::nullopt, no_list.hosts);
  // /res sets no attribute when it is only shown.
  const RunResult restore = RunOn(kHosts, u"/n /res", kAttributeReadOnly | kAttributeHidden);
  EXPECT_EQ(kExitNo, restore.exit_code);
}

TEST(Preview, MatchesWhereTheEditingCommandAfterItDoes) {
  const std::u16string invalid[] = {
      u"/n",
      u"/n /b C:\\work\\b.bak",
      u"/n /attr r",
      u"/n /fdns",
      u"/n /n /r x",
      u"/n /a 1.2.3 x",
      u"/n /a 1.2.3.4",
      u"/n /r \"x\r\"",
      u"/n /res a b",
      u"/n /?",
      u"/n /x",
      u"/n0 /r x",
  };
  for (const std::u16string& command : invalid) {
    SCOPED_TRACE(ToUtf8(command));
    const RunResult run = RunOn(kHosts, command);
    EXPECT_EQ(kExitInvalidCommandLine, run.exit_code);
    EXPECT_EQ("Invalid command line. Run quarnel /? for usage.\r\n", run.output);
  }
}

}  // namespace
}  // namespace quarnel
