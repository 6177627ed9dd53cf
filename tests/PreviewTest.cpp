// /n before every edit of the samples: it agrees with what the edit then writes, writes nothing,
// takes no lock, and comes before an edit alone. Its exact output and exit codes are in
// tests/end-to-end/Preview.cases.
#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "cli/Run.h"
#include "files/TextBytes.h"
#include "hosts/DefaultHosts.h"
#include "model/UnifiedDiff.h"
#include "samples/CommandSamples.h"
#include "text/Utf.h"

namespace quarnel {
namespace {

using test::CommandSample;
using test::FakeWindows;
using test::SampleFixture;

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

// `text` with every CR LF replaced by `line_break`.
std::string WithBreaks(std::string_view text, std::string_view line_break) {
  std::string result;
  for (size_t pos = 0; pos < text.size();) {
    const size_t end = text.find("\r\n", pos);
    if (end == std::string_view::npos) {
      result.append(text.substr(pos));
      break;
    }
    result.append(text.substr(pos, end - pos)).append(line_break);
    pos = end + 2;
  }
  return result;
}

struct RunResult {
  int exit_code;
  std::string output;
  std::optional<std::string> hosts;
  bool written;
};

// One run of `arguments` on the samples' fixture with the HOSTS file `hosts` (none: no HOSTS
// file). A preview must leave every file as it was, take no lock and change no attribute.
RunResult RunOn(const std::optional<std::string>& hosts,
                const std::vector<std::u16string>& arguments) {
  FakeWindows windows;
  SampleFixture::SetUp(windows);
  if (hosts) {
    windows.SetHosts(*hosts);
  } else {
    windows.fake.files.erase(test::kFakeHostsPath);
  }
  windows.fake.command_line = test::SampleCommandLine(arguments);
  const test::FakeFiles files_before = windows.fake.files;
  RunResult result{quarnel::Run(), windows.fake.output, std::nullopt,
                   !windows.fake.replacements_begun.empty()};
  if (windows.Hosts() != "<missing>") result.hosts = windows.Hosts();
  if (arguments.front() == u"/n") {
    EXPECT_FALSE(result.written);
    EXPECT_EQ(0u, windows.fake.edit_lock_wait);
    EXPECT_TRUE(windows.fake.attribute_changes.empty());
    EXPECT_EQ(std::set<std::string>(), test::ChangedFiles(files_before, windows.fake.files));
  }
  return result;
}

// The preview and the edit of every sample, each on the same files: the preview says 3 exactly
// where the edit writes, and its diff applied to the lines before gives the lines that the edit
// wrote. The HOSTS file is the fixture's, on which every edit writes, its lines in other forms
// and among other lines, and files on which the edits do little or fail.
TEST(Preview, AgreesWithTheEditThatFollowsIt) {
  const std::string& fixture = SampleFixture::kHosts;
  std::string many;
  for (int i = 0; i < 40; ++i) {
    const std::string number = std::to_string(i);
    many += "10.0.0." + number + " host" + number + "\r\n";
    if (i % 9 == 4) many += fixture;
  }
  // A diff longer than the pieces in which it is written (64 KiB).
  std::string large;
  for (int i = 0; i < 1000; ++i) large += fixture;
  const struct {
    const char* why;
    std::optional<std::string> bytes;
  } hosts_files[] = {
      {"the fixture", fixture},
      {"among other lines", many},
      {"a diff longer than its pieces", large},
      {"an empty file", ""},
      {"no HOSTS file", std::nullopt},
      {"LF", WithBreaks(fixture, "\n")},
      {"lone CR and blank lines", WithBreaks(fixture, "\r") + "\r\n\r\n"},
      {"no break after the last line", fixture.substr(0, fixture.size() - 2)},
      {"a byte-order mark", "\xEF\xBB\xBF" + fixture},
      {"UTF-16", Utf16Le(WithBreaks(fixture, "\n"))},
      {"the default text", std::string(DefaultHostsText())},
  };
  for (const CommandSample& sample : test::CommandSamples()) {
    if (!sample.IsEdit()) continue;
    const std::vector<std::u16string> edit = test::BindSample(sample, SampleFixture::kInputs);
    std::vector<std::u16string> preview_arguments = edit;
    preview_arguments.insert(preview_arguments.begin(), u"/n");
    for (const auto& [why, hosts] : hosts_files) {
      SCOPED_TRACE(sample.name + " on " + why);
      const RunResult done = RunOn(hosts, edit);
      const RunResult preview = RunOn(hosts, preview_arguments);
      if (hosts == fixture) {
        // An edit that writes nothing would prove nothing.
        EXPECT_TRUE(done.written);
      }
      if (done.exit_code != kExitSuccess) {
        EXPECT_EQ(kExitError, preview.exit_code);
        continue;
      }
      EXPECT_EQ(done.written ? kExitNo : kExitSuccess, preview.exit_code);
      const test::AppliedDiff applied =
          test::ApplyUnifiedDiff(LinesOf(hosts), test::OutputAsLines(preview.output));
      EXPECT_EQ("", applied.error) << preview.output;
      EXPECT_EQ(LinesOf(done.hosts), applied.lines) << preview.output;
    }
  }
}

// /n takes an edit after it, and nothing else: every other sample after it is a command line
// that matches no command, and changes nothing.
TEST(Preview, ComesBeforeAnEditAlone) {
  for (const CommandSample& sample : test::CommandSamples()) {
    if (sample.IsEdit()) continue;
    SCOPED_TRACE(sample.name);
    std::vector<std::u16string> arguments = test::BindSample(sample, SampleFixture::kInputs);
    arguments.insert(arguments.begin(), u"/n");
    EXPECT_EQ(kExitInvalidCommandLine, RunOn(SampleFixture::kHosts, arguments).exit_code);
  }
}

TEST(Preview, WaitsForNoRun) {
  FakeWindows windows;
  SampleFixture::SetUp(windows);
  // Another run holds the lock: a preview only reads, so it does not wait.
  windows.fake.edit_lock_error = kErrorSharingViolation;
  windows.fake.command_line = u"quarnel.exe /n /r app.example";
  EXPECT_EQ(kExitNo, quarnel::Run());
  EXPECT_EQ(0u, windows.fake.edit_lock_wait);
}

}  // namespace
}  // namespace quarnel
