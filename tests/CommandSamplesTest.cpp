// The samples of every command: each row of the command table has one, and each sample writes
// on the fixture exactly what it says, so that the tests that draw from them hit real writes.
#include <gtest/gtest.h>

#include <set>

#include "cli/CommandLine.h"
#include "cli/CommandTable.h"
#include "cli/Run.h"
#include "samples/CommandSamples.h"

namespace quarnel {
namespace {

using test::CommandSample;
using test::CommandSamples;
using test::SampleFixture;
using test::SampleWrites;

Arguments SampleArguments(const CommandSample& sample) {
  return SplitCommandLine(
      test::SampleCommandLine(test::BindSample(sample, SampleFixture::kInputs)));
}

TEST(CommandSamples, EveryRowOfTheCommandTableHasOne) {
  std::set<const CommandRow*> sampled;
  for (const CommandSample& sample : CommandSamples()) {
    SCOPED_TRACE(sample.name);
    const CommandRow* row = FindCommand(SampleArguments(sample));
    EXPECT_NE(nullptr, row) << "the sample matches no command";
    sampled.insert(row);
  }
  for (const CommandRow& row : CommandTable()) {
    EXPECT_TRUE(sampled.contains(&row))
        << "no sample in tests/samples/command-samples.txt runs the row of "
        << ToUtf8(std::u16string(row.word)) << " with " << row.argument_count << " arguments";
  }
}

using Files = std::map<std::u16string, FakePlatform::File>;

// The paths whose bytes or attributes differ between `before` and `after`, as "bytes <path>" or
// "attributes <path>".
std::set<std::string> ChangesBetween(const Files& before, const Files& after) {
  std::set<std::string> changes;
  std::set<std::u16string> paths;
  for (const auto& [path, file] : before) paths.insert(path);
  for (const auto& [path, file] : after) paths.insert(path);
  for (const std::u16string& path : paths) {
    const auto old = before.find(path);
    const auto now = after.find(path);
    if (old == before.end() || now == after.end() || old->second.bytes != now->second.bytes) {
      changes.insert("bytes " + ToUtf8(path));
    } else if (old->second.attributes != now->second.attributes) {
      changes.insert("attributes " + ToUtf8(path));
    }
  }
  return changes;
}

TEST(CommandSamples, EachWritesOnTheFixtureWhatItSaysAndNothingElse) {
  for (const CommandSample& sample : CommandSamples()) {
    SCOPED_TRACE(sample.name);
    test::FakeWindows windows;
    SampleFixture::SetUp(windows);
    const Files before = windows.fake.files;
    windows.fake.command_line =
        test::SampleCommandLine(test::BindSample(sample, SampleFixture::kInputs));
    const int exit_code = quarnel::Run();
    EXPECT_TRUE(exit_code == kExitSuccess || exit_code == kExitNo) << windows.fake.output;

    std::set<std::string> expected;
    switch (sample.writes) {
      case SampleWrites::kNothing:
        break;
      case SampleWrites::kHostsFile:
        expected.insert("bytes " + ToUtf8(test::kFakeHostsPath));
        break;
      case SampleWrites::kBackup:
        expected.insert("bytes " + ToUtf8(SampleFixture::kInputs.backup));
        break;
      case SampleWrites::kAttributes:
        expected.insert("attributes " + ToUtf8(test::kFakeHostsPath));
        break;
    }
    EXPECT_EQ(expected, ChangesBetween(before, windows.fake.files));
  }
}

}  // namespace
}  // namespace quarnel
