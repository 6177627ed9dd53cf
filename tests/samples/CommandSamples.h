// CommandSamples.h: the sample command lines of every command-table row, from
// command-samples.txt, and a fixture on FakeWindows on which every writing sample writes.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "FakeWindows.h"

namespace quarnel::test {

// What a sample writes when it succeeds.
enum class SampleWrites { kNothing, kHostsFile, kBackup, kAttributes };
// What a sample does where the HOSTS file is ReadOnly, Hidden or System: runs as on any other
// file and keeps its attributes, refuses (access is denied), or sets the attributes itself.
enum class SampleProtection { kKeeps, kRefuses, kSets };

struct CommandSample {
  std::string name;
  SampleWrites writes = SampleWrites::kNothing;
  SampleProtection protection = SampleProtection::kKeeps;
  // As listed: command word first, inputs as "{host}", "{entry_file}", ...
  std::vector<std::u16string> arguments;

  // An edit of the HOSTS file's lines, which /n can preview.
  bool IsEdit() const { return writes == SampleWrites::kHostsFile; }
};

// Every sample of command-samples.txt, in its order.
const std::vector<CommandSample>& CommandSamples();

// The values of a sample's inputs; see command-samples.txt for what each must be.
struct SampleInputs {
  std::u16string host;
  std::u16string address;
  std::u16string new_address;
  std::u16string disabled_host;
  std::u16string entry_file;
  std::u16string backup;
  std::u16string mask;
  std::u16string tag;
};

// `sample`'s arguments with every input replaced by its value in `inputs`.
std::vector<std::u16string> BindSample(const CommandSample& sample, const SampleInputs& inputs);

// The files of a FakePlatform.
using FakeFiles = std::map<std::u16string, FakePlatform::File>;

// What differs between `before` and `after`: "bytes <path>" for a file whose bytes differ or that
// only one of them holds, "attributes <path>" for one whose attributes alone differ.
std::set<std::string> ChangedFiles(const FakeFiles& before, const FakeFiles& after);

// What a successful run of `sample`, bound to `inputs`, changes on a FakeWindows, in the words of
// ChangedFiles: what the sample says it writes, and nothing else. `inputs` name files by their
// full paths.
std::set<std::string> ChangesOf(const CommandSample& sample, const SampleInputs& inputs);

// The command line of a run of `arguments` (program name first), each one quoted where it holds
// a blank (a control character or the space) or is empty.
std::u16string SampleCommandLine(const std::vector<std::u16string>& arguments);

// The output of a run as a run without /json prints it: for a JSON document of an edit its
// "diff", for one of an error its line "<kind>: <words>", CR LF after each; any other output as it
// stands. So a test that reads diffs and error lines reads the samples run for their JSON too.
std::string OutputAsLines(const std::string& output);

// A FakeWindows with a HOSTS file, an entry file and a backup file on which every writing sample
// changes what it writes, and the inputs that name them.
struct SampleFixture {
  static const std::string kHosts;
  static const std::string kEntryFile;
  static const std::string kBackup;
  static const SampleInputs kInputs;

  // Puts the three files into `windows`, the HOSTS file with `hosts_attributes`.
  static void SetUp(FakeWindows& windows, uint32_t hosts_attributes = kAttributeArchive);
};

}  // namespace quarnel::test
