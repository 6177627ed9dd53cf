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

TEST(CommandSamples, EachWritesOnTheFixtureWhatItSaysAndNothingElse) {
  for (const CommandSample& sample : CommandSamples()) {
    SCOPED_TRACE(sample.name);
    test::FakeWindows windows;
    SampleFixture::SetUp(windows);
    const test::FakeFiles before = windows.fake.files;
    windows.fake.command_line =
        test::SampleCommandLine(test::BindSample(sample, SampleFixture::kInputs));
    const int exit_code = quarnel::Run();
    EXPECT_TRUE(exit_code == kExitSuccess || exit_code == kExitNo) << windows.fake.output;
    EXPECT_EQ(test::ChangesOf(sample, SampleFixture::kInputs),
              test::ChangedFiles(before, windows.fake.files));
  }
}

}  // namespace
}  // namespace quarnel
