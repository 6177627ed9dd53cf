// A change that another program makes to the HOSTS file between an edit's read and its replace,
// placed there through the fake's hook: every edit is made again on top of it, and an edit that
// finds the file changed on every try fails with the cause changed-meanwhile and writes nothing.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <climits>
#include <map>
#include <utility>

#include "cli/Run.h"
#include "hosts/EditTarget.h"
#include "samples/CommandSamples.h"
#include "text/Utf.h"

namespace quarnel {
namespace {

using test::CommandSample;
using test::FakeWindows;
using test::kFakeHostsPath;
using test::SampleFixture;

const std::string kErrorWords =
    "Cannot create file \"" + ToUtf8(kFakeHostsPath) + "\". The file changed after it was read";
const std::string kCauseLine =
    "Another program changed the file between quarnel's read and its write, on every try; "
    "nothing was written; try again later.\r\n";

// The line that the other program adds with its `n`-th change.
std::string TheirLine(int n) {
  return "10.7.7." + std::to_string(n) + " theirs-" + std::to_string(n) + ".example\r\n";
}

struct ChangedRun {
  int exit_code = -1;
  std::string output;
  std::map<std::u16string, std::pair<std::string, uint32_t>> files;  // bytes and attributes
  int replaces = 0;  // commits that reached the replace
};

// Runs `arguments` on `windows`; before each of its first `changes` replaces, the other program
// adds its next line to the HOSTS file (creating it where there is none).
ChangedRun RunChanging(FakeWindows& windows, const std::u16string& command_line, int changes) {
  ChangedRun run;
  windows.fake.before_replace = [&] {
    if (++run.replaces > changes) return;
    const FakePlatform::File* hosts = windows.fake.FindFile(kFakeHostsPath);
    windows.SetHosts((hosts != nullptr ? hosts->bytes : "") + TheirLine(run.replaces));
  };
  windows.fake.command_line = command_line;
  run.exit_code = Run();
  run.output = windows.fake.output;
  for (const auto& [path, file] : windows.fake.files) {
    run.files[path] = {file.bytes, file.attributes};
  }
  return run;
}

// `sample` on the samples' fixture with `hosts` as its HOSTS file, changed as RunChanging says.
ChangedRun RunSampleChanging(const CommandSample& sample, const std::string& hosts, int changes) {
  FakeWindows windows;
  SampleFixture::SetUp(windows);
  windows.SetHosts(hosts);
  return RunChanging(
      windows, test::SampleCommandLine(test::BindSample(sample, SampleFixture::kInputs)), changes);
}

// A restore puts the backup in place of whatever the file holds: it compares nothing.
bool IsRestore(const CommandSample& sample) { return sample.arguments.front() == u"/res"; }

// Changed once, between the first read and its replace: the edit reads the other program's file
// and makes on it exactly what it makes on a file that held that change from the start, with the
// same output (the JSON's diff among it).
TEST(ChangedMeanwhile, EveryEditIsMadeOnTopOfAChangeBeforeItsReplace) {
  for (const CommandSample& sample : test::CommandSamples()) {
    if (!sample.IsEdit()) continue;
    SCOPED_TRACE(sample.name);
    const ChangedRun from_the_start =
        RunSampleChanging(sample, SampleFixture::kHosts + TheirLine(1), 0);
    const ChangedRun run = RunSampleChanging(sample, SampleFixture::kHosts, 1);
    EXPECT_EQ(kExitSuccess, run.exit_code) << run.output;
    EXPECT_EQ(from_the_start.output, run.output);
    EXPECT_EQ(from_the_start.files, run.files);
    EXPECT_EQ(IsRestore(sample) ? 1 : 2, run.replaces);
  }
}

// Changed before every replace: after the first walk and three more, nothing is written, the file
// is as the other program left it, no temporary file stays, and the run ends with the error line
// and the cause's, exit code 4.
TEST(ChangedMeanwhile, AnEditThatFindsTheFileChangedOnEveryTryWritesNothing) {
  for (const CommandSample& sample : test::CommandSamples()) {
    if (!sample.IsEdit()) continue;
    SCOPED_TRACE(sample.name);
    FakeWindows fixture;
    SampleFixture::SetUp(fixture);
    const ChangedRun run = RunSampleChanging(sample, SampleFixture::kHosts, INT_MAX);
    if (IsRestore(sample)) {
      EXPECT_EQ(kExitSuccess, run.exit_code) << run.output;
      continue;
    }
    EXPECT_EQ(kExitTryLater, run.exit_code) << run.output;
    EXPECT_EQ(kHostsWalks, run.replaces);
    std::string theirs = SampleFixture::kHosts;
    for (int n = 1; n <= kHostsWalks; ++n) theirs += TheirLine(n);
    std::map<std::u16string, std::pair<std::string, uint32_t>> expected;
    for (const auto& [path, file] : fixture.fake.files) {
      expected[path] = {file.bytes, file.attributes};
    }
    expected[kFakeHostsPath].first = theirs;
    EXPECT_EQ(expected, run.files);
    // A run for its JSON has the cause in its document, the others in a line of its own.
    if (sample.arguments.back() == u"/json") {
      const nlohmann::json document = nlohmann::json::parse(run.output, nullptr, false);
      EXPECT_EQ(kErrorWords, document["error"].value("words", "")) << run.output;
      EXPECT_EQ("changed-meanwhile", document["error"].value("cause", "")) << run.output;
    } else {
      EXPECT_TRUE(run.output.ends_with("\r\nEFCreateError: " + kErrorWords + "\r\n" + kCauseLine))
          << run.output;
    }
  }
}

TEST(ChangedMeanwhile, TheFailureSaysItsCauseInLinesAndInJson) {
  FakeWindows windows;
  windows.SetHosts("1.1.1.1 ads\r\n");
  ChangedRun run = RunChanging(windows, u"quarnel.exe /a 0.0.0.0 new", INT_MAX);
  EXPECT_EQ(kExitTryLater, run.exit_code);
  EXPECT_EQ("Adding entry to HOSTS file...\r\nEFCreateError: " + kErrorWords + "\r\n" + kCauseLine,
            run.output);

  FakeWindows json_windows;
  json_windows.SetHosts("1.1.1.1 ads\r\n");
  run = RunChanging(json_windows, u"quarnel.exe /a 0.0.0.0 new /json", INT_MAX);
  EXPECT_EQ(kExitTryLater, run.exit_code);
  ASSERT_TRUE(run.output.ends_with("\r\n")) << run.output;
  const nlohmann::json expected = {{"path", ToUtf8(kFakeHostsPath)},
                                   {"command", "/a"},
                                   {"error",
                                    {{"kind", "EFCreateError"},
                                     {"words", kErrorWords},
                                     {"position", nullptr},
                                     {"cause", "changed-meanwhile"},
                                     {"holders", nlohmann::json::array()}}}};
  EXPECT_EQ(expected, nlohmann::json::parse(run.output));
}

// The diff of a run for its JSON is handed out as the walk goes: the lines of a walk that did not
// land (its first hunk is out before the walk ends) are not the edit's.
TEST(ChangedMeanwhile, TheJsonDiffIsThatOfTheWalkThatLanded) {
  std::string hosts = "0.0.0.0 ads.example\r\n";
  for (int n = 0; n < 20; ++n) hosts += "# line " + std::to_string(n) + "\r\n";
  FakeWindows from_the_start;
  from_the_start.SetHosts(hosts + TheirLine(1));
  const ChangedRun expected = RunChanging(from_the_start, u"quarnel.exe /r ads.example /json", 0);
  ASSERT_EQ(kExitSuccess, expected.exit_code) << expected.output;

  FakeWindows windows;
  windows.SetHosts(hosts);
  const ChangedRun run = RunChanging(windows, u"quarnel.exe /r ads.example /json", 1);
  EXPECT_EQ(kExitSuccess, run.exit_code) << run.output;
  EXPECT_EQ(expected.output, run.output);
  EXPECT_EQ(2, run.replaces);
}

// A walk again that makes no edit at all (the other program removed the block that /untag was
// to remove) leaves no line of the walk before it in the JSON's diff.
TEST(ChangedMeanwhile, AWalkAgainThatEditsNothingLeavesNoDiffOfTheWalkBefore) {
  const std::string block =
      "# >>> quarnel corp 000000000000 >>>\r\n0.0.0.0 a.example\r\n# <<< quarnel corp <<<\r\n";
  // Lines after the block, so that its hunk is handed out before the walk ends.
  std::string after;
  for (int n = 0; n < 20; ++n) after += "# line " + std::to_string(n) + "\r\n";
  FakeWindows windows;
  windows.SetHosts("127.0.0.1 localhost\r\n" + block + after);
  int replaces = 0;
  windows.fake.before_replace = [&] {
    if (++replaces == 1) windows.SetHosts("127.0.0.1 localhost\r\n" + after);
  };
  windows.fake.command_line = u"quarnel.exe /untag corp /json";
  EXPECT_EQ(kExitSuccess, quarnel::Run());
  EXPECT_EQ(1, replaces);
  const nlohmann::json answer = nlohmann::json::parse(windows.fake.output);
  EXPECT_EQ(false, answer["changed"]);
  EXPECT_EQ("", answer["diff"]);
  EXPECT_EQ("127.0.0.1 localhost\r\n" + after, windows.Hosts());
}

// A file that was missing must still be missing when it is written: one that another program
// made meanwhile is read and edited, and the default text that /am writes before an entry file's
// error does not go over it.
TEST(ChangedMeanwhile, AFileMadeWhereThereWasNoneIsKept) {
  FakeWindows windows;
  ChangedRun run = RunChanging(windows, u"quarnel.exe /a 0.0.0.0 new", 1);
  EXPECT_EQ(kExitSuccess, run.exit_code) << run.output;
  EXPECT_EQ(TheirLine(1) + "0.0.0.0 new\r\n", windows.Hosts());
  EXPECT_EQ(2, run.replaces);

  FakeWindows without_list;
  run = RunChanging(without_list, u"quarnel.exe /am C:\\work\\none.txt", 1);
  EXPECT_EQ(kExitError, run.exit_code);
  EXPECT_TRUE(
      run.output.ends_with("\r\nEFOpenError: Cannot open file \"C:\\work\\none.txt\". The "
                           "system cannot find the file specified\r\n"))
      << run.output;
  EXPECT_EQ(TheirLine(1), without_list.Hosts());
}

// Standard input is read once: the second walk makes the block of the very list that was read.
TEST(ChangedMeanwhile, AListFromStandardInputIsKeptForTheNextWalk) {
  const std::string list = "0.0.0.0 a.example\r\n0.0.0.0 b.example\r\n";
  FakeWindows from_the_start;
  from_the_start.SetHosts("127.0.0.1 localhost\r\n" + TheirLine(1));
  from_the_start.fake.input = list;
  const ChangedRun expected = RunChanging(from_the_start, u"quarnel.exe /sync corp -", 0);
  ASSERT_EQ(kExitSuccess, expected.exit_code) << expected.output;

  FakeWindows windows;
  windows.SetHosts("127.0.0.1 localhost\r\n");
  windows.fake.input = list;
  const ChangedRun run = RunChanging(windows, u"quarnel.exe /sync corp -", 1);
  EXPECT_EQ(kExitSuccess, run.exit_code) << run.output;
  EXPECT_EQ(expected.output, run.output);
  EXPECT_EQ(from_the_start.Hosts(), windows.Hosts());
  EXPECT_EQ(2, run.replaces);
}

}  // namespace
}  // namespace quarnel
