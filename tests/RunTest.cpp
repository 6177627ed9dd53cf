// A whole run against the fake, on what only the fake shows: faults at the platform's calls, the
// attribute changes asked for, the edit lock and its wait, what killed runs left, the resolver's
// folder, and outputs that fail. The output and exit codes of runs that go well are the end-to-end
// cases' (tests/end-to-end/).
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "FakeWindows.h"
#include "cli/Run.h"
#include "samples/CommandSamples.h"
#include "text/Utf.h"

namespace quarnel {
namespace {

using test::CommandSample;
using test::FakeWindows;
using test::ReportOf;
using test::SampleFixture;
using test::SampleProtection;
using test::SampleWrites;

// The one fake lasts for a whole test, so files, armed faults and collected output carry over from
// one RunWith to the next within it.
class RunTest : public ::testing::Test {
 protected:
  // Replaces only the command line. The output of an earlier run is not cleared here, so a test
  // that runs twice and compares the whole output must clear it in between.
  int RunWith(const std::u16string& arguments) {
    windows_.fake.command_line = u"quarnel.exe " + arguments;
    return quarnel::Run();
  }
  FakeWindows windows_;
};

// One run of `sample`, bound to `inputs`, on the samples' fixture with its HOSTS file's
// attributes `hosts_attributes`.
struct SampleRun {
  int exit_code = -1;
  std::string output;
  test::FakeFiles before;
  test::FakeFiles after;
  // Shows what `before` and `after` cannot: protection lifted and then put back leaves equal
  // attributes in both, but both calls would stand in this list.
  std::vector<std::pair<std::u16string, uint32_t>> attribute_changes;
};

// Each call builds a fake of its own, so two runs of a sample share no state and their results can
// be compared with each other.
SampleRun RunSample(const CommandSample& sample, const test::SampleInputs& inputs,
                    uint32_t hosts_attributes) {
  FakeWindows windows;
  SampleFixture::SetUp(windows, hosts_attributes);
  SampleRun run;
  // Copied after the fixture is set up and before the run, so that any difference from `after` is
  // the run's own work.
  run.before = windows.fake.files;
  windows.fake.command_line = test::SampleCommandLine(test::BindSample(sample, inputs));
  run.exit_code = quarnel::Run();
  run.output = windows.fake.output;
  run.after = windows.fake.files;
  run.attribute_changes = windows.fake.attribute_changes;
  return run;
}

// Every file's path and bytes, without its attributes.
std::map<std::u16string, std::string> BytesOf(const test::FakeFiles& files) {
  // Runs that start from different HOSTS attributes could never compare equal as whole files.
  // Keyed by path, the map still shows a file that was added or removed.
  std::map<std::u16string, std::string> bytes;
  for (const auto& [path, file] : files) bytes[path] = file.bytes;
  return bytes;
}

// Appended piece by piece: mingw's GCC warns wrongly of a literal added to a temporary string.
std::string QuotedHostsPath() {
  std::string quoted(1, '"');
  quoted += ToUtf8(test::kFakeHostsPath);
  quoted += '"';
  return quoted;
}

// The fault is armed for the write of the new content, after the progress line is out. The old
// bytes and ReadOnly must both survive, which they would not if the edit cleared the attribute
// first or wrote into the file in place.
TEST_F(RunTest, FailedEditLeavesTheFileAndItsProtection) {
  windows_.SetHosts("1.1.1.1 ads\r\n", kAttributeReadOnly);
  windows_.fake.FailNext(FileStep::kWrite, kErrorDiskFull);
  EXPECT_EQ(kExitError, RunWith(u"/r ads"));
  EXPECT_EQ(
      "Removing entry from HOSTS file...\r\nEInOutError: Cannot write file "
      "\"C:\\Windows\\System32\\drivers\\etc\\hosts\". There is not enough space on the disk\r\n",
      windows_.fake.output);
  EXPECT_EQ("1.1.1.1 ads\r\n", windows_.Hosts());
  EXPECT_EQ(kAttributeReadOnly, windows_.fake.FindFile(test::kFakeHostsPath)->attributes);
}

// A run stopped at any moment must find the file with its old or its new attributes: the edits
// give the new file the whole set before it takes the old one's place, and never lift it. Every
// sample runs on the fixture with a protected HOSTS file as it runs on the plain one, unless it
// refuses such a file or sets the attributes itself; a backup onto a protected file is refused.
TEST_F(RunTest, EditsNeverLiftProtectionAndProtectedFilesStayRefusedElsewhere) {
  // The archive bit is in both runs' attributes, so the plain and the protected run differ in the
  // protective bits alone.
  const uint32_t protective = kProtectiveAttributes | kAttributeArchive;
  // The two closing lines of every refusal. The checks below put a CR LF in front, so the error
  // must start on a line of its own after earlier output.
  std::string refused =
      "EFCreateError: Cannot create file " + QuotedHostsPath() + ". Access is denied\r\n";
  refused +=
      "The file is ReadOnly, Hidden or System, which this command does not replace; /attr "
      "a clears it on the HOSTS file.\r\n";
  for (const CommandSample& sample : test::CommandSamples()) {
    SCOPED_TRACE(sample.name);
    // The plain run is the yardstick: the expected output, exit code and bytes come from it and
    // are not spelled out for each sample.
    const SampleRun plain = RunSample(sample, SampleFixture::kInputs, kAttributeArchive);
    const SampleRun run = RunSample(sample, SampleFixture::kInputs, protective);
    // A command line that is turned down does no work on either fixture, so the two runs would
    // agree and prove nothing. This assertion keeps such a sample from passing.
    ASSERT_NE(kExitInvalidCommandLine, run.exit_code) << run.output;
    switch (sample.protection) {
      case SampleProtection::kKeeps:
        EXPECT_EQ(plain.exit_code, run.exit_code);
        EXPECT_EQ(plain.output, run.output);
        EXPECT_EQ(BytesOf(plain.after), BytesOf(run.after));
        EXPECT_EQ(protective, run.after.at(test::kFakeHostsPath).attributes);
        // The attributes at the end are not enough, as they could have been lifted and restored.
        // With no separate attribute call, the new file must have had them when it took the old
        // one's place.
        EXPECT_TRUE(run.attribute_changes.empty());
        break;
      // Nothing is compared with the plain run here, because only the protected one is refused. It
      // must end in the refusal and leave no trace.
      case SampleProtection::kRefuses:
        EXPECT_EQ(kExitError, run.exit_code);
        EXPECT_TRUE(run.output.ends_with("\r\n" + refused)) << run.output;
        EXPECT_EQ(test::ChangedFiles(run.before, run.after), std::set<std::string>());
        EXPECT_TRUE(run.attribute_changes.empty());
        break;
      // The command sets the attributes itself, so neither they nor the calls that change them are
      // held against the plain run; exit code and bytes still are.
      case SampleProtection::kSets:
        EXPECT_EQ(plain.exit_code, run.exit_code) << run.output;
        EXPECT_EQ(BytesOf(plain.after), BytesOf(run.after));
        break;
    }
    if (sample.writes == SampleWrites::kBackup) {
      // The protected file as the backup's target.
      test::SampleInputs inputs = SampleFixture::kInputs;
      // Changes a copy of the shared inputs. Every sample that writes a backup goes through this,
      // whatever its own protection kind, and the same refusal text fits because the target is now
      // the HOSTS path.
      inputs.backup = test::kFakeHostsPath;
      const SampleRun onto_hosts = RunSample(sample, inputs, protective);
      EXPECT_EQ(kExitError, onto_hosts.exit_code);
      EXPECT_TRUE(onto_hosts.output.ends_with("\r\n" + refused)) << onto_hosts.output;
      EXPECT_EQ(test::ChangedFiles(onto_hosts.before, onto_hosts.after), std::set<std::string>());
    }
  }
}

// The new file's attributes are set before the swap, so a failure there must stop the edit with
// the old file still in place. Carrying on would leave a HOSTS file without its ReadOnly.
TEST_F(RunTest, FailureToGiveTheNewFileItsAttributesIsAnError) {
  windows_.SetHosts("1.1.1.1 ads\r\n", kAttributeReadOnly);
  windows_.fake.FailNext(FileStep::kAttributes, kErrorAccessDenied);
  EXPECT_EQ(kExitError, RunWith(u"/a 0.0.0.0 new"));
  EXPECT_EQ(
      "Adding entry to HOSTS file...\r\nEInOutError: Cannot write file "
      "\"C:\\Windows\\System32\\drivers\\etc\\hosts\". Access is denied\r\n",
      windows_.fake.output);
  EXPECT_EQ("1.1.1.1 ads\r\n", windows_.Hosts());
  EXPECT_EQ(kAttributeReadOnly, windows_.fake.FindFile(test::kFakeHostsPath)->attributes);
}

TEST_F(RunTest, CommandsHoldTheEditLockAndGiveUpAfterItsWait) {
  windows_.SetHosts("1.1.1.1 ads\r\n");
  EXPECT_EQ(kExitSuccess, RunWith(u"/a 0.0.0.0 new"));
  // An empty lock alone would also fit a run that never asked for one. The wait recorded on the
  // next line, 30000 milliseconds, shows that the lock was requested, so the two checks belong
  // together.
  EXPECT_EQ(u"", windows_.fake.edit_lock);
  EXPECT_EQ(30000u, windows_.fake.edit_lock_wait);

  // From here on the lock itself is refused, before the HOSTS file is touched. The progress line
  // still comes first, and the 30 seconds in the last line are the wait checked above.
  windows_.fake.edit_lock_error = kErrorSharingViolation;
  windows_.fake.output.clear();
  // Another run holds the file: the edit may succeed later.
  EXPECT_EQ(kExitTryLater, RunWith(u"/r ads"));
  EXPECT_EQ(
      "Removing entry from HOSTS file...\r\nEFOpenError: Cannot open file "
      "\"C:\\Windows\\System32\\drivers\\etc\\hosts\". The process cannot access the file "
      "because it is being used by another process\r\n"
      "Another run of quarnel has held the HOSTS file for 30 seconds; try again later.\r\n",
      windows_.fake.output);
  // The entry from the first run is there and `ads` was not removed, so the second run changed
  // nothing.
  EXPECT_EQ("1.1.1.1 ads\r\n0.0.0.0 new\r\n", windows_.Hosts());
}

// A failure whose cause can be told gets a second line, the same cause and holders in JSON, and
// exit 4 where it may pass if the run is tried again; any other failure stays one line, exit 1.
// "Access denied" is told apart by what the platform refused itself, a folder at the path, a
// replace of a file open elsewhere, the run's token and the file's ReadOnly.
TEST_F(RunTest, TheCauseOfAFailureFollowsItsErrorLine) {
  const std::string held = "Another program has the file open; try again once it has closed it.";
  const std::string named_held =
      "The file is held open by Docker Desktop (process 4242), a program (process 7), DNS Client "
      "(process 1234, service Dnscache); try again once it is closed.";
  const std::string named_json =
      R"([{"pid":4242,"name":"Docker Desktop","service":null},)"
      R"({"pid":7,"name":"","service":null},)"
      R"({"pid":1234,"name":"DNS Client","service":"Dnscache"}])";
  // Three shapes of holder: a name alone, neither name nor service, and both. An empty name reads
  // "a program" in the line but stays an empty string in JSON; an empty service is left out of the
  // line and is null in JSON.
  const std::vector<FileHolder> holders = {
      {4242, u"Docker Desktop", u""}, {7, u"", u""}, {1234, u"DNS Client", u"Dnscache"}};
  const std::string not_elevated = "This run is not elevated; run it from an elevated prompt.";
  const std::string standard_user =
      "This run is not elevated, and its account is a standard user's; it needs an administrator "
      "account.";
  const std::string denied =
      "The file's permissions deny it even to an elevated run, and quarnel changes no "
      "permissions.";
  const std::string is_protected =
      "The file is ReadOnly, Hidden or System, which this command does not replace; /attr a "
      "clears it on the HOSTS file.";
  const std::string security = "A security product refused the change to the file.";
  const std::u16string hosts = test::kFakeHostsPath;
  struct Case {
    const char* why;
    std::function<void(FakePlatform&)> setup;
    std::u16string command;
    std::string cause_line;  // empty for none
    // JSON text that is parsed before it is compared, so a cause needs its own quotation marks
    // inside the string, and "null" stands for no cause. An empty string would not parse.
    std::string cause_json;
    std::string holders_json;
    int exit_code;
  };
  // The returned function runs later, in the loop over the cases, when this call's parameters are
  // gone; it must therefore capture `step` and `code` by value.
  const auto fail = [](FileStep step, uint32_t code) {
    return [=](FakePlatform& fake) { fake.FailNext(step, code); };
  };
  const Case cases[] = {
      {"a sharing violation", fail(FileStep::kOpen, kErrorSharingViolation), u"/a 0.0.0.0 new",
       held, R"("held")", "[]", kExitTryLater},
      {"a lock violation", fail(FileStep::kReplace, kErrorLockViolation), u"/a 0.0.0.0 new", held,
       R"("held")", "[]", kExitTryLater},
      {"a held file whose holders the system names",
       [&](FakePlatform& fake) {
         // No fault is armed in this case: the entry in `held` makes the run fail, and `holders`
         // supplies the names for the message.
         fake.held.insert(hosts);
         fake.holders[hosts] = holders;
       },
       u"/a 0.0.0.0 new", named_held, R"("held")", named_json, kExitTryLater},
      {"access denied to the replace of a file open elsewhere",
       [&](FakePlatform& fake) {
         // Access denied counts as held once the file is known to be open elsewhere. Nobody is
         // named, so the general line is used and the JSON list stays empty.
         fake.open_elsewhere.insert(hosts);
         fake.FailNext(FileStep::kReplace, kErrorAccessDenied);
       },
       u"/a 0.0.0.0 new", held, R"("held")", "[]", kExitTryLater},
      {"access denied to the replace of a file whose holders the system names",
       [&](FakePlatform& fake) {
         // Holders known to the system are enough to turn access denied into "held", without the
         // mark in `open_elsewhere`.
         fake.holders[hosts] = holders;
         fake.FailNext(FileStep::kReplace, kErrorAccessDenied);
       },
       u"/a 0.0.0.0 new", named_held, R"("held")", named_json, kExitTryLater},
      {"access denied to a filtered administrator",
       [&](FakePlatform& fake) {
         // Trying again would not help a run without elevation, hence exit code kExitError and not
         // kExitTryLater.
         fake.token_kind = TokenKind::kFilteredAdministrator;
         fake.FailNext(FileStep::kReplace, kErrorAccessDenied);
       },
       u"/a 0.0.0.0 new", not_elevated, R"("not-elevated")", "[]", kExitError},
      {"access denied to a standard user",
       [&](FakePlatform& fake) {
         // The JSON cause is the same as for a filtered administrator; only the line differs,
         // since this account cannot simply be elevated and needs an administrator's.
         fake.token_kind = TokenKind::kStandardUser;
         fake.FailNext(FileStep::kOpen, kErrorAccessDenied);
       },
       u"/a 0.0.0.0 new", standard_user, R"("not-elevated")", "[]", kExitError},
      {"access denied to an elevated run", fail(FileStep::kCreate, kErrorAccessDenied),
       u"/a 0.0.0.0 new", denied, R"("denied")", "[]", kExitError},
      {"access denied to an elevated run on a ReadOnly file",
       [&](FakePlatform& fake) {
         // Replaces the file that the loop has set up. ReadOnly can itself be behind the denial,
         // so the run does not blame the permissions and gives no cause.
         fake.AddFile(hosts, "1.1.1.1 ads\r\n", kAttributeReadOnly);
         fake.FailNext(FileStep::kReplace, kErrorAccessDenied);
       },
       u"/a 0.0.0.0 new", "", "null", "[]", kExitError},
      {"access denied to a run whose token cannot be read",
       [&](FakePlatform& fake) {
         // Without the token, "not elevated" and "denied even to an elevated run" cannot be told
         // apart, so neither is claimed.
         fake.token_kind = TokenKind::kUnknown;
         fake.FailNext(FileStep::kReplace, kErrorAccessDenied);
       },
       u"/a 0.0.0.0 new", "", "null", "[]", kExitError},
      {"a folder given as the entry file, which the system refuses to read",
       [&](FakePlatform& fake) { fake.AddDirectory(u"C:\\work\\folder"); },
       u"/am C:\\work\\folder", "", "null", "[]", kExitError},
      {"a folder at the HOSTS path, which the platform refuses to replace",
       [&](FakePlatform& fake) {
         // The file has to go first, so that the path holds a folder and nothing else.
         fake.files.erase(hosts);
         fake.AddDirectory(hosts);
       },
       u"/a 0.0.0.0 new", "", "null", "[]", kExitError},
      {"a protected file that the command refuses",
       [&](FakePlatform& fake) { fake.AddFile(hosts, "1.1.1.1 ads\r\n", kAttributeHidden); },
       u"/rip 1.1.1.1 2.2.2.2", is_protected, R"("protected")", "[]", kExitError},
      {"the edit lock denied to a filtered administrator",
       [&](FakePlatform& fake) {
         // The denial comes from the edit lock and not from a file step, yet the token gives the
         // same cause. For an elevated run, the next case, a denied lock has none.
         fake.token_kind = TokenKind::kFilteredAdministrator;
         fake.edit_lock_error = kErrorAccessDenied;
       },
       u"/a 0.0.0.0 new", not_elevated, R"("not-elevated")", "[]", kExitError},
      {"the edit lock denied to an elevated run",
       [&](FakePlatform& fake) { fake.edit_lock_error = kErrorAccessDenied; }, u"/a 0.0.0.0 new",
       "", "null", "[]", kExitError},
      {"another run held the edit lock for the whole wait",
       [&](FakePlatform& fake) { fake.edit_lock_error = kErrorSharingViolation; },
       u"/a 0.0.0.0 new",
       "Another run of quarnel has held the HOSTS file for 30 seconds; try again later.",
       R"("busy")", "[]", kExitTryLater},
      {"error 225", fail(FileStep::kCreate, kErrorVirusInfected), u"/a 0.0.0.0 new", security,
       R"("security-product")", "[]", kExitError},
      {"error 226", fail(FileStep::kWrite, kErrorVirusDeleted), u"/a 0.0.0.0 new", security,
       R"("security-product")", "[]", kExitError},
      {"another error", fail(FileStep::kWrite, kErrorDiskFull), u"/a 0.0.0.0 new", "", "null", "[]",
       kExitError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    for (const bool json : {false, true}) {
      FakeWindows windows;
      windows.SetHosts("1.1.1.1 ads\r\n");
      // Runs after SetHosts, so a case can replace or erase the HOSTS file, and before the copy
      // below, so that what it sets up counts as the starting state.
      c.setup(windows.fake);
      const test::FakeFiles before = windows.fake.files;
      windows.fake.command_line = u"quarnel.exe " + c.command + (json ? u" /json" : u"");
      EXPECT_EQ(c.exit_code, quarnel::Run()) << windows.fake.output;
      // Whatever step failed, the run must leave every file's bytes as they were and no
      // half-written file behind.
      EXPECT_EQ(BytesOf(before), BytesOf(windows.fake.files));
      const std::string& output = windows.fake.output;
      if (json) {
        // With exceptions turned off, output that is not JSON gives a discarded value, for which
        // `contains` is false. The assertion then fails and prints the output, where a parse error
        // would hide it.
        const nlohmann::json document = nlohmann::json::parse(output, nullptr, false);
        ASSERT_TRUE(document.contains("error")) << output;
        EXPECT_EQ(nlohmann::json::parse(c.cause_json), document["error"]["cause"]);
        EXPECT_EQ(nlohmann::json::parse(c.holders_json), document["error"]["holders"]);
        continue;
      }
      // The progress line, the error line and, where there is a cause, its line last.
      std::vector<std::string> lines;
      // Collects only text that ends in CR LF. For "a\r\nEb\r\n" the first break is at 1, giving
      // "a", and the search goes on at 3; the next is at 5, giving "Eb", and from 7 nothing more
      // is found.
      for (size_t at = 0, end; (end = output.find("\r\n", at)) != std::string::npos; at = end + 2) {
        lines.push_back(output.substr(at, end - at));
      }
      // Checks the number of lines before any is read by index. An extra or missing cause line
      // fails here, with the whole output shown.
      ASSERT_EQ(c.cause_line.empty() ? 2u : 3u, lines.size()) << output;
      EXPECT_TRUE(lines[1].starts_with("E")) << output;
      if (lines.size() == 3) {
        EXPECT_EQ(c.cause_line, lines[2]);
      }
    }
  }
}

TEST_F(RunTest, FlushTakesNoLockAndWaitsForNoRun) {
  // The same refusal makes /r give up with kExitTryLater. Success here, with a recorded wait of 0,
  // shows that the lock was never asked for.
  windows_.fake.edit_lock_error = kErrorSharingViolation;
  EXPECT_EQ(kExitSuccess, RunWith(u"/fdns"));
  EXPECT_EQ("", windows_.fake.output);
  EXPECT_EQ(0u, windows_.fake.edit_lock_wait);
}

// Every sample, its backup beside the HOSTS file or in a folder of its own: a user's files of a
// near name stay, and a command that holds the edit lock (every one that writes) sweeps what
// killed runs left beside the HOSTS file and, where it writes a backup, beside that.
TEST(RunSweep, EveryCommandLeavesUsersFilesAndSweepsWhatKilledRunsLeft) {
  const std::u16string etc = u"C:\\Windows\\System32\\drivers\\etc\\";
  const std::u16string backups = u"D:\\backups\\";
  for (const CommandSample& sample : test::CommandSamples()) {
    for (const std::u16string& backup_folder : {etc, backups}) {
      SCOPED_TRACE(sample.name + ", backup in " + ToUtf8(backup_folder));
      FakeWindows windows;
      SampleFixture::SetUp(windows);
      test::SampleInputs inputs = SampleFixture::kInputs;
      inputs.backup = backup_folder + u"hosts.bak";
      // SetUp is not told which folder this pass uses, so the backup file is put there by hand.
      windows.fake.AddFile(inputs.backup, SampleFixture::kBackup);
      // A user's backup of a near shape beside the HOSTS file and beside a backup.
      const std::u16string users[] = {etc + u"hosts.quarnel-backup", etc + u"hosts.quarnel-tmp",
                                      etc + u"hosts.bak.quarnel-1234567890ab.tmp",
                                      backups + u"hosts.bak.quarnel-backup"};
      for (const std::u16string& path : users) windows.fake.AddFile(path, "mine");
      // The leftovers get their names from NewTemporaryFileName and are not spelled out, so they
      // keep the shape that function gives. The users' files above come close to that shape but
      // must not be taken for it.
      const std::u16string left_by_hosts = etc + NewTemporaryFileName(u"hosts");
      const std::u16string left_by_backup = backup_folder + NewTemporaryFileName(u"hosts.bak");
      windows.fake.AddFile(left_by_hosts, "left");
      windows.fake.AddFile(left_by_backup, "left");
      windows.fake.command_line = test::SampleCommandLine(test::BindSample(sample, inputs));
      const int exit_code = quarnel::Run();
      EXPECT_TRUE(exit_code == kExitSuccess || exit_code == kExitNo) << windows.fake.output;
      for (const std::u16string& path : users) {
        ASSERT_NE(nullptr, windows.fake.FindFile(path)) << ToUtf8(path);
        EXPECT_EQ("mine", windows.fake.FindFile(path)->bytes);
      }
      // Comparing two booleans checks both directions: a command that writes must remove the
      // leftover, and one that only reads must let it be.
      const bool locks = sample.writes != SampleWrites::kNothing;
      EXPECT_EQ(locks, windows.fake.FindFile(left_by_hosts) == nullptr);
      // In the pass where the backup lies beside the HOSTS file, both leftovers share a folder. A
      // command that writes without a backup must then remove one and keep the other, so the sweep
      // has to go by the file's name and not just by folder.
      EXPECT_EQ(sample.writes == SampleWrites::kBackup,
                windows.fake.FindFile(left_by_backup) == nullptr);
    }
  }
}

TEST(RunConverges, AnEditThatChangesNoByteWritesNothing) {
  // Already in the form that an edit writes: no byte-order mark, CR LF throughout and a break
  // after the last line. Otherwise even an edit that finds nothing to do would rewrite it.
  const std::string kHosts = "# mine\r\n127.0.0.1 localhost\r\n0.0.0.0 ads.example\r\n";
  struct Case {
    const char* why;
    std::u16string command;
    std::string hosts;
    uint32_t attributes;
    bool written;
  };
  // The later rows remove a name that is not there, yet still write, because the text itself is
  // brought into the standard form: "# mine" gains its line break. The UTF-16 text needs its
  // length of 8, two bytes of mark and three units of two, since a zero byte would end the literal
  // early.
  const Case cases[] = {
      {"/a of the entry as it stands", u"/a 0.0.0.0 ads.example", kHosts, kAttributeArchive, false},
      {"/r of a name not there", u"/r other.example", kHosts, kAttributeArchive, false},
      {"/am of entries as they stand", u"/am C:\\work\\list.txt", kHosts, kAttributeArchive, false},
      {"/rm of names not there", u"/rm C:\\work\\absent.txt", kHosts, kAttributeArchive, false},
      // A protected file is no longer refused where nothing is to be written.
      {"/rip of an address not there", u"/rip 10.9.9.9 10.8.8.8", kHosts, kAttributeReadOnly,
       false},
      {"/res of the text there", u"/res C:\\work\\same.txt", kHosts, kAttributeArchive, false},
      {"/a of the entry in another letter case", u"/a 0.0.0.0 ADS.example", kHosts,
       kAttributeArchive, true},
      {"/r of the last line", u"/r ads.example", kHosts, kAttributeArchive, true},
      {"line breaks other than CR LF", u"/r other.example", "# mine\n127.0.0.1 localhost\n",
       kAttributeArchive, true},
      {"a byte-order mark", u"/r other.example", "\xEF\xBB\xBF# mine\r\n", kAttributeArchive, true},
      {"no line break at the end", u"/r other.example", "# mine", kAttributeArchive, true},
      {"UTF-16", u"/r other.example", std::string("\xFF\xFE#\0\r\0\n\0", 8), kAttributeArchive,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    FakeWindows windows;
    windows.SetHosts(c.hosts, c.attributes);
    // The files behind the unchanged rows ask for nothing new: an entry that kHosts has, a name
    // that it lacks, and its own bytes.
    windows.SetEntryFile("0.0.0.0 ads.example\r\n");
    windows.fake.AddFile(u"C:\\work\\absent.txt", "absent.example\r\n");
    windows.fake.AddFile(u"C:\\work\\same.txt", kHosts);
    windows.fake.command_line = u"quarnel.exe " + c.command;
    EXPECT_EQ(kExitSuccess, quarnel::Run()) << windows.fake.output;
    EXPECT_TRUE(windows.fake.output.ends_with("Done.\r\n")) << windows.fake.output;
    // Equal bytes would not prove that nothing was written, since a rewrite with the same content
    // looks alike. The list of replacements begun does tell the two apart.
    EXPECT_EQ(c.written, !windows.fake.replacements_begun.empty());
    if (!c.written) {
      EXPECT_EQ(c.hosts, windows.Hosts());
    }
  }
}

TEST(RunConverges, AttributesAsAskedAreLeftAlone) {
  FakeWindows windows;
  // The attributes are exactly what `/attr r` asks for. The command still reports both of its
  // lines but makes no call to set them.
  windows.SetHosts("x", kAttributeReadOnly);
  windows.fake.command_line = u"quarnel.exe /attr r";
  EXPECT_EQ(kExitSuccess, quarnel::Run());
  EXPECT_EQ("Changing Attributes for HOSTS file...\r\nDone.\r\n", windows.fake.output);
  EXPECT_TRUE(windows.fake.attribute_changes.empty());
}

// The edit must follow the link and replace the file it leads to. Replacing at the link's own path
// would turn the link into a plain file and leave the real one stale, so the count of links is
// checked as well.
TEST_F(RunTest, EditKeepsTheProtectionOfTheFileALinkLeadsTo) {
  windows_.fake.AddFile(u"D:\\real\\hosts", "1.1.1.1 ads\r\n", kAttributeReadOnly);
  windows_.fake.AddLink(test::kFakeHostsPath, u"D:\\real\\hosts");
  EXPECT_EQ(kExitSuccess, RunWith(u"/a 0.0.0.0 ads"));
  const FakePlatform::File* real = windows_.fake.FindFile(u"D:\\real\\hosts");
  EXPECT_EQ("0.0.0.0 ads\r\n", real->bytes);
  EXPECT_EQ(kAttributeReadOnly, real->attributes);
  EXPECT_EQ(1u, windows_.fake.links.size());
}

TEST_F(RunTest, HostsPathFollowsTheResolversFolderWhereItExists) {
  struct Case {
    const char* why;
    std::u16string folder;
    std::u16string hosts;
  };
  // Every fake gets only the folder D:\Etc, so D:\Gone is missing and the path falls back to the
  // usual one. A closing backslash must not be doubled when the file name is added.
  const Case cases[] = {
      {"moved", u"D:\\Etc", u"D:\\Etc\\hosts"},
      {"ending in a backslash", u"D:\\Etc\\", u"D:\\Etc\\hosts"},
      {"a folder that does not exist", u"D:\\Gone", test::kFakeHostsPath},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    FakeWindows windows;
    windows.fake.AddDirectory(u"D:\\Etc");
    windows.fake.resolver_data_folder = c.folder;
    windows.fake.command_line = u"quarnel.exe /a 1.2.3.4 x";
    EXPECT_EQ(kExitSuccess, quarnel::Run());
    ASSERT_NE(nullptr, windows.fake.FindFile(c.hosts));
    // Only the end is compared, so the check does not depend on what the file held before the
    // entry was added.
    EXPECT_TRUE(windows.fake.FindFile(c.hosts)->bytes.ends_with("1.2.3.4 x\r\n"));
  }
}

TEST_F(RunTest, FailedConsoleLineStopsTheCommandBeforeItsOperation) {
  windows_.SetHosts("1.1.1.1 ads\r\n", kAttributeReadOnly);
  // On a console the progress line is written at once, so its failure is noticed before the edit
  // begins. File and attributes must therefore be untouched.
  windows_.fake.output_kind = OutputKind::kConsole;
  windows_.fake.output_error = kErrorBrokenPipe;
  // The error line cannot be written either, so the error escapes the run.
  EXPECT_EQ("EInOutError: I/O error 109", ReportOf([&] { RunWith(u"/r ads"); }));
  EXPECT_EQ("1.1.1.1 ads\r\n", windows_.Hosts());
  EXPECT_EQ(kAttributeReadOnly, windows_.fake.FindFile(test::kFakeHostsPath)->attributes);
}

TEST_F(RunTest, AFullBufferThatCannotBeWrittenStopsTheCommandAfterThatLine) {
  windows_.SetHosts("1.1.1.1 ads\r\n");
  windows_.fake.output_error = kErrorBrokenPipe;
  // Adds two characters at a time, so 100 passes give 200 and the last digit makes 201, long
  // enough for the progress line that quotes it to overflow the buffer.
  std::u16string long_address;
  while (long_address.size() < 200) long_address += u"1:";
  long_address += u"1";
  // The progress line alone fills the buffer; its write fails, and the error line that reports
  // it waits in the buffer for the last flush, which fails silently.
  EXPECT_EQ(kExitError, RunWith(u"/rip 1.1.1.1 " + long_address));
  EXPECT_EQ("1.1.1.1 ads\r\n", windows_.Hosts());
  EXPECT_EQ("", windows_.fake.error_output);
}

TEST_F(RunTest, OutputOfNoKnownKindIsIoError105) {
  // No write fault is set; the kind of output alone causes the error. The error line has nowhere
  // to go either, so the error leaves Run and ReportOf picks it up.
  windows_.fake.output_kind = OutputKind::kUnknown;
  EXPECT_EQ("EInOutError: I/O error 105", ReportOf([&] { RunWith(u"/r ads"); }));
}

}  // namespace
}  // namespace quarnel
