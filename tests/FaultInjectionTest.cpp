// Every sample command with a fault at each platform call in turn: whatever fails, the files are
// old or new, protection stays, the failure is reported in one line and no temporary file stays
// behind.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <iostream>
#include <optional>
#include <set>
#include <sstream>

#include "cli/ErrorCauses.h"
#include "cli/Run.h"
#include "hosts/HostsText.h"
#include "samples/CommandSamples.h"

namespace quarnel {
namespace {

using test::CommandSample;
using test::FakeFiles;
using test::FakeWindows;
using test::kFakeHostsPath;
using test::SampleFixture;
using test::SampleProtection;

// The fixture that a sample runs on: its HOSTS file with one of these attribute sets or none, and
// for a sample that writes a backup, that backup where it is or in a folder that is not there yet.
struct Variant {
  const char* name;
  bool hosts_present = true;
  uint32_t hosts_attributes = kAttributeArchive;
  bool backup_in_new_folder = false;
};

constexpr Variant kVariants[] = {
    {.name = ""},
    {.name = "_read_only", .hosts_attributes = kAttributeReadOnly | kAttributeArchive},
    {.name = "_hidden_system",
     .hosts_attributes = kAttributeHidden | kAttributeSystem | kAttributeArchive},
    {.name = "_without_hosts", .hosts_present = false},
    {.name = "_to_a_new_folder", .backup_in_new_folder = true},
};

struct Scenario {
  const CommandSample* sample;
  Variant variant;

  std::string Name() const {
    std::string name = sample->name + variant.name;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
  }
  test::SampleInputs Inputs() const {
    test::SampleInputs inputs = SampleFixture::kInputs;
    if (variant.backup_in_new_folder) inputs.backup = u"C:\\backup\\new\\hosts.bak";
    return inputs;
  }
  bool Protected() const {
    return variant.hosts_present && (variant.hosts_attributes & kProtectiveAttributes) != 0;
  }
  // Whether the clean run must succeed: everywhere but on a protected file that the sample
  // refuses and without a HOSTS file, where a sample that must read it reports the error.
  bool MustSucceed() const {
    return variant.hosts_present &&
           !(Protected() && sample->protection == SampleProtection::kRefuses);
  }
  // Whether the HOSTS attributes must be as before, failure or not: for every sample that does
  // not set them itself.
  bool AttributesKept() const {
    return variant.hosts_present && sample->protection != SampleProtection::kSets;
  }
  // Whether a failed run may leave the default HOSTS file: an entry file's command makes it
  // where there was none, whatever becomes of the entry file.
  bool MayLeaveDefaultHosts() const {
    return !variant.hosts_present &&
           std::ranges::find(sample->arguments, u"{entry_file}") != sample->arguments.end();
  }
};

std::ostream& operator<<(std::ostream& out, const Scenario& scenario) {
  return out << scenario.Name();
}

struct Outcome {
  int exit_code = -1;
  std::string output;
  FakeFiles files;
  bool fault_hit = false;
};

// One run of `scenario` on a fresh fake, the platform call numbered `fail_call` failing.
Outcome RunScenario(const Scenario& scenario, uint64_t fail_call, FakeFiles* before = nullptr) {
  FakeWindows windows;
  SampleFixture::SetUp(windows, scenario.variant.hosts_attributes);
  if (!scenario.variant.hosts_present) windows.fake.files.erase(kFakeHostsPath);
  if (before != nullptr) *before = windows.fake.files;
  windows.fake.command_line =
      test::SampleCommandLine(test::BindSample(*scenario.sample, scenario.Inputs()));
  windows.fake.fail_call = fail_call;
  Outcome outcome;
  outcome.exit_code = Run();
  outcome.output = windows.fake.output;
  outcome.files = windows.fake.files;
  outcome.fault_hit = windows.fake.fault_hit;
  return outcome;
}

std::vector<std::string> LinesOf(const std::string& output) {
  std::vector<std::string> lines;
  for (size_t start = 0; start < output.size();) {
    const size_t end = output.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(output.substr(start) + "<no line end>");
      break;
    }
    lines.push_back(output.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// The line of an error's cause, which follows its error line.
bool IsCauseLine(const std::string& line) {
  for (const FailureCause cause :
       {FailureCause::kHeld, FailureCause::kBusy, FailureCause::kSecurityProduct,
        FailureCause::kChangedMeanwhile}) {
    if (ToUtf8(FindCause(cause)->line) == line) return true;
  }
  return false;
}

// The error line, or the JSON document of an error for a command run for its JSON.
bool IsErrorLine(const std::string& line) {
  if (line.starts_with('{')) {
    const nlohmann::json document = nlohmann::json::parse(line, nullptr, false);
    return document.is_object() && document.contains("error") &&
           document["error"].value("kind", "").starts_with('E');
  }
  return line.starts_with('E') && line.find(": ") != std::string::npos;
}

std::string Describe(const FakeFiles& files) {
  std::ostringstream text;
  for (const auto& [path, file] : files) {
    text << ToUtf8(path) << " (attributes " << file.attributes << "): " << file.bytes << "\n";
  }
  return text.str();
}

class FaultAtEveryCall : public ::testing::TestWithParam<Scenario> {};

TEST_P(FaultAtEveryCall, LeavesOldOrNewFilesAndReportsTheFailure) {
  const Scenario& scenario = GetParam();
  FakeFiles before;
  const Outcome clean = RunScenario(scenario, 0, &before);
  const std::vector<std::string> clean_lines = LinesOf(clean.output);
  if (clean.exit_code == kExitError) {
    ASSERT_FALSE(scenario.MustSucceed()) << clean.output;
    ASSERT_FALSE(clean_lines.empty());
    EXPECT_TRUE(IsErrorLine(clean_lines.back())) << clean.output;
    EXPECT_EQ(Describe(before), Describe(clean.files));
  } else {
    ASSERT_TRUE(clean.exit_code == kExitSuccess || clean.exit_code == kExitNo) << clean.output;
    // A fault that only ever hits a run that changes nothing would prove nothing.
    EXPECT_EQ(test::ChangesOf(*scenario.sample, scenario.Inputs()),
              test::ChangedFiles(before, clean.files));
  }

  uint64_t fault_points = 0;
  std::optional<std::vector<std::string>> lines_before_error;
  for (uint64_t k = 1;; ++k) {
    SCOPED_TRACE("platform call " + std::to_string(k) + " fails");
    const Outcome run = RunScenario(scenario, k);
    if (!run.fault_hit) {
      // The command finished before its k-th call: it is the clean run again.
      EXPECT_EQ(clean.exit_code, run.exit_code);
      EXPECT_EQ(clean.output, run.output);
      break;
    }
    ++fault_points;
    ASSERT_LT(k, 1000u) << "the command does not end";
    if (run.exit_code != kExitError) {
      // A failure that the command may pass over must leave the result of a clean run.
      EXPECT_EQ(clean.exit_code, run.exit_code);
      EXPECT_EQ(clean.output, run.output);
      EXPECT_EQ(Describe(clean.files), Describe(run.files));
      continue;
    }
    // One error line, after what the command prints before it reaches the system (its progress
    // line), the same for every fault.
    std::vector<std::string> lines = LinesOf(run.output);
    ASSERT_FALSE(lines.empty());
    if (IsCauseLine(lines.back())) lines.pop_back();
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(IsErrorLine(lines.back())) << run.output;
    lines.pop_back();
    if (!lines_before_error) {
      lines_before_error = lines;
      ASSERT_LE(lines.size(), clean_lines.size()) << run.output;
      EXPECT_TRUE(std::equal(lines.begin(), lines.end(), clean_lines.begin())) << run.output;
    }
    EXPECT_EQ(*lines_before_error, lines) << run.output;

    std::set<std::u16string> paths;
    for (const auto& [path, file] : run.files) paths.insert(path);
    for (const auto& [path, file] : before) paths.insert(path);
    for (const std::u16string& path : paths) {
      SCOPED_TRACE(ToUtf8(path));
      const auto now = run.files.find(path);
      const auto old = before.find(path);
      const auto fresh = clean.files.find(path);
      ASSERT_TRUE(now == run.files.end() || old != before.end() || fresh != clean.files.end())
          << "a file that neither run leaves: " << now->second.bytes;
      const bool as_old = old == before.end()
                              ? now == run.files.end()
                              : now != run.files.end() && now->second.bytes == old->second.bytes;
      const bool as_new = fresh == clean.files.end()
                              ? now == run.files.end()
                              : now != run.files.end() && now->second.bytes == fresh->second.bytes;
      const bool as_default = scenario.MayLeaveDefaultHosts() && path == kFakeHostsPath &&
                              now != run.files.end() &&
                              now->second.bytes == DefaultHostsTextBytes().Text();
      EXPECT_TRUE(as_old || as_new || as_default) << "neither old nor new:\n"
                                                  << Describe(run.files);
    }
    if (scenario.AttributesKept()) {
      const auto hosts = run.files.find(kFakeHostsPath);
      ASSERT_NE(run.files.end(), hosts);
      EXPECT_EQ(scenario.variant.hosts_attributes, hosts->second.attributes);
    }
  }
  if (scenario.sample->writes != test::SampleWrites::kNothing && clean.exit_code != kExitError) {
    EXPECT_LT(0u, fault_points);
  }
  std::cout << "[ fault points ] " << scenario.Name() << ": " << fault_points << "\n";
}

// Every sample in every variant that applies to it.
std::vector<Scenario> Scenarios() {
  std::vector<Scenario> scenarios;
  for (const CommandSample& sample : test::CommandSamples()) {
    for (const Variant& variant : kVariants) {
      if (variant.backup_in_new_folder && sample.writes != test::SampleWrites::kBackup) continue;
      scenarios.push_back({&sample, variant});
    }
  }
  return scenarios;
}

std::string NameOf(const ::testing::TestParamInfo<Scenario>& info) { return info.param.Name(); }

INSTANTIATE_TEST_SUITE_P(Samples, FaultAtEveryCall, ::testing::ValuesIn(Scenarios()), NameOf);

}  // namespace
}  // namespace quarnel
