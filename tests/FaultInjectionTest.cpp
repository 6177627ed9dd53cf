// Every command with a fault at each platform call in turn: whatever fails, the files are old or
// new, protection stays, the failure is reported in one line and no temporary file stays behind.
#include <gtest/gtest.h>

#include <iostream>
#include <set>
#include <sstream>

#include "FakeWindows.h"
#include "cli/Run.h"
#include "hosts/HostsText.h"

namespace quarnel {
namespace {

using test::FakeWindows;
using test::kFakeHostsPath;

const std::string kHosts =
    "# hosts\r\n127.0.0.1 localhost\r\n::1 localhost\r\n127.0.0.1 old.example\r\n"
    "10.1.1.1 listed.example\r\n";
const std::u16string kRestorePath = u"C:\\work\\restore.txt";

struct Scenario {
  std::string name;
  std::u16string arguments;
  bool hosts_present = true;
  uint32_t hosts_attributes = kAttributeArchive;
  // Whether the HOSTS attributes must be as before after a failure: every command but /res,
  // which leaves Archive alone by design, and /attr, whose change is the command itself.
  bool attributes_kept = true;
  // Whether a failed run may leave the default HOSTS file: /am without one makes it whatever
  // becomes of the entry file.
  bool may_leave_default_hosts = false;
};

std::ostream& operator<<(std::ostream& out, const Scenario& scenario) {
  return out << scenario.name;
}

using Files = std::map<std::u16string, FakePlatform::File>;

struct Outcome {
  int exit_code = -1;
  std::string output;
  Files files;
  bool fault_hit = false;
};

// One run of `scenario` on a fresh fake, the platform call numbered `fail_call` failing.
Outcome RunScenario(const Scenario& scenario, uint64_t fail_call, Files* before = nullptr) {
  FakeWindows windows;
  if (scenario.hosts_present) windows.SetHosts(kHosts, scenario.hosts_attributes);
  windows.SetEntryFile("0.0.0.0 listed.example\r\n0.0.0.0 fresh.example\r\n");
  windows.fake.AddFile(kRestorePath, "# restored\r\n127.0.0.1 localhost\r\n");
  if (before != nullptr) *before = windows.fake.files;
  windows.fake.command_line = u"quarnel.exe " + scenario.arguments;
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

std::string Describe(const Files& files) {
  std::ostringstream text;
  for (const auto& [path, file] : files) {
    text << ToUtf8(path) << " (attributes " << file.attributes << "): " << file.bytes << "\n";
  }
  return text.str();
}

class FaultAtEveryCall : public ::testing::TestWithParam<Scenario> {};

TEST_P(FaultAtEveryCall, LeavesOldOrNewFilesAndReportsTheFailure) {
  const Scenario& scenario = GetParam();
  Files before;
  const Outcome clean = RunScenario(scenario, 0, &before);
  ASSERT_EQ(0, clean.exit_code) << clean.output;
  const std::vector<std::string> clean_lines = LinesOf(clean.output);
  ASSERT_FALSE(clean_lines.empty());

  uint64_t fault_points = 0;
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
    if (run.exit_code == 0) {
      // A failure that the command may pass over must leave the result of a clean run.
      EXPECT_EQ(clean.output, run.output);
      EXPECT_EQ(Describe(clean.files), Describe(run.files));
      continue;
    }
    EXPECT_EQ(1, run.exit_code) << run.output;
    const std::vector<std::string> lines = LinesOf(run.output);
    ASSERT_EQ(2u, lines.size()) << run.output;
    EXPECT_EQ(clean_lines.front(), lines[0]);
    EXPECT_EQ(0u, lines[1].find('E')) << lines[1];
    EXPECT_NE(std::string::npos, lines[1].find(": ")) << lines[1];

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
      const bool as_default = scenario.may_leave_default_hosts && path == kFakeHostsPath &&
                              now != run.files.end() &&
                              now->second.bytes == DefaultHostsTextBytes().Text();
      EXPECT_TRUE(as_old || as_new || as_default) << "neither old nor new:\n"
                                                  << Describe(run.files);
    }
    if (scenario.attributes_kept && scenario.hosts_present) {
      const auto hosts = run.files.find(kFakeHostsPath);
      ASSERT_NE(run.files.end(), hosts);
      EXPECT_EQ(scenario.hosts_attributes, hosts->second.attributes);
    }
  }
  std::cout << "[ fault points ] " << scenario.name << ": " << fault_points << "\n";
}

constexpr uint32_t kReadOnly = kAttributeReadOnly | kAttributeArchive;
constexpr uint32_t kHiddenSystem = kAttributeHidden | kAttributeSystem | kAttributeArchive;

std::string NameOf(const ::testing::TestParamInfo<Scenario>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(
    Commands, FaultAtEveryCall,
    ::testing::Values(Scenario{"replace_address", u"/rip 127.0.0.1 10.0.0.1"},
                      Scenario{"backup", u"/b C:\\backup\\new\\hosts.bkp", true, kReadOnly},
                      Scenario{"restore_file", u"/res C:\\work\\restore.txt", true,
                               kAttributeArchive, false},
                      Scenario{"restore_default", u"/res", true, kReadOnly, false},
                      Scenario{"add", u"/a 0.0.0.0 fresh.example", true, kReadOnly},
                      Scenario{"add_replacing", u"/a 0.0.0.0 old.example", true, kHiddenSystem},
                      Scenario{"add_without_hosts", u"/a 0.0.0.0 fresh.example", false},
                      Scenario{"remove", u"/r old.example", true, kReadOnly},
                      Scenario{"add_many", u"/am list.txt", true, kReadOnly},
                      Scenario{"add_many_without_hosts", u"/am list.txt", false,
                               kAttributeArchive, true, true},
                      Scenario{"remove_many", u"/rm list.txt", true, kHiddenSystem},
                      Scenario{"attributes", u"/attr r", true, kAttributeArchive, false}),
    NameOf);

}  // namespace
}  // namespace quarnel
