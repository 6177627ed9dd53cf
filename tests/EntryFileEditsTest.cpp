// AddEntriesFromFile and RemoveEntriesFromFile against FakePlatform, whole files compared.
#include <gtest/gtest.h>

#include <random>

#include "FakeWindows.h"
#include "hosts/DefaultHosts.h"
#include "hosts/EntryFileEdits.h"
#include "hosts/EntryRecognition.h"
#include "model/EntryRecognitionModel.h"
#include "model/RowByRowModel.h"

namespace quarnel::test {
namespace {

// Checks bulk adding and removing from an entry file, first line by line through EntryRecognizer,
// then as whole edits on a fake file system. An edit test seeds a FakeWindows with HOSTS and
// entry-file bytes, calls the operation with the entry file's path, and compares the resulting
// HOSTS bytes or the error text that ReportOf returns. The two operations differ in order: adding
// reads or creates HOSTS before it opens the entry file, while removing reads the entry file first
// and creates nothing. The last test holds both against a simple model on random input.
const std::string kMissingEntryFile =
    "EFOpenError: Cannot open file \"C:\\work\\list.txt\". The system cannot find the file "
    "specified";
// It differs from the entry-file message only in the path, so the report shows which of two
// missing files was opened first.
const std::string kMissingHosts =
    "EFOpenError: Cannot open file \"C:\\Windows\\System32\\drivers\\etc\\hosts\". The system "
    "cannot find the file specified";
// This text names no file, so a test that expects it makes just one of the two files ill-formed;
// otherwise it could not tell which one was read.
const std::string kIllFormed =
    "EEncodingError: No mapping for the Unicode character exists in the target multi-byte code "
    "page";

TEST(EntryFileLines, YieldPairsForAddAndNamesForRemove) {
  struct Case {
    const char* why;
    std::u16string line;
    // What adding takes from the line: an address and its first host name. Without a pair, adding
    // skips the line.
    std::optional<std::pair<std::u16string, std::u16string>> pair;
    // What removing takes from the line. It can be present without a pair, since a bare word is
    // enough to name what should go.
    std::optional<std::u16string> name;
  };
  using P = std::pair<std::u16string, std::u16string>;
  const Case cases[] = {
      {"entry", u"0.0.0.0 ads.example", P{u"0.0.0.0", u"ads.example"}, u"ads.example"},
      {"indented entry, more names, comment", u"  ::1\tAds.Example other # c",
       P{u"::1", u"Ads.Example"}, u"Ads.Example"},
      {"comment right after the name", u"1.1.1.1 ads#c", P{u"1.1.1.1", u"ads"}, u"ads"},
      {"control character inside the name", u"0.0.0.0 a\u001Ab", P{u"0.0.0.0", u"a\u001Ab"},
       u"a\u001Ab"},
      {"bare name", u"ads.example", std::nullopt, u"ads.example"},
      {"word, more words, comment", u"\t ads.example other # c", std::nullopt, u"ads.example"},
      {"word and comment", u"ads.example#c", std::nullopt, u"ads.example"},
      {"address alone", u"10.0.0.1", std::nullopt, u"10.0.0.1"},
      {"malformed address and name", u"1.2.3 host", std::nullopt, u"1.2.3"},
      {"word with control characters at its ends", u" \u001Aname\u001A x", std::nullopt, u"name"},
      {"empty", u"", std::nullopt, std::nullopt},
      {"white space only", u" \t\v ", std::nullopt, std::nullopt},
      {"commented-out entry", u"# 0.0.0.0 ads", std::nullopt, std::nullopt},
      {"indented comment", u"  #ads", std::nullopt, std::nullopt},
      {"word of control characters alone", u"\u001A", std::nullopt, std::nullopt},
      // Entry lines that SplitEntry cannot take apart never fall back to their first word.
      {"entry whose name trims away", u"1.2.3.4 \u001A", std::nullopt, std::nullopt},
      {"entry separated by VT", u"1.2.3.4\vhost", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const std::string line = ToUtf8(c.line);
    EntryRecognizer recognizer;
    const auto pair = recognizer.Recognize(line);
    // ASSERT ends the test on a mismatch, so c.pair is dereferenced below only when it holds a
    // value too.
    ASSERT_EQ(c.pair.has_value(), pair.has_value());
    if (pair) {
      EXPECT_EQ(*c.pair, P(FromUtf8Lenient(pair->address), FromUtf8Lenient(pair->host)));
    }
    const auto name = recognizer.EntryFileHostName(line);
    EXPECT_EQ(c.name, name ? std::optional(FromUtf8Lenient(*name)) : std::nullopt);
    // The model agrees.
    const auto model_pair = ModelRecognizeEntry(c.line);
    EXPECT_EQ(c.pair,
              model_pair ? std::optional(P(model_pair->address, model_pair->host)) : std::nullopt);
    EXPECT_EQ(c.name, ModelEntryFileHostName(c.line));
  }
}

// The earliest row of a name fixes the place, the last pair of that name fixes the content, and
// further rows of the name are dropped. Names that have no row are appended at the end.
TEST(AddEntriesFromFile, PlacesEachPairByTheFirstRowOfItsName) {
  struct Case {
    const char* why;
    std::string hosts, entry_file, expected;
  };
  const Case cases[] = {
      {"the last pair of a name decides the line at the first row's place",
       "# top\n1.1.1.1 ads # old\n10.0.0.1 keep\n3.3.3.3 ADS\n", "0.0.0.0 Ads\n127.0.0.1 aDS\n",
       "# top\r\n127.0.0.1 aDS\r\n10.0.0.1 keep\r\n"},
      {"later rows of the name in other letter case go",
       "  1.1.1.1 Tracker.Example other # c\n# c\n2.2.2.2 TRACKER.example\n::1 tracker.EXAMPLE\n",
       "0.0.0.0 tracker.example\n", "0.0.0.0 tracker.example\r\n# c\r\n"},
      {"a pending name listed twice is appended twice, in entry-file order", "10.0.0.1 keep\n",
       "0.0.0.0 new\n1.1.1.1 NEW\n", "10.0.0.1 keep\r\n0.0.0.0 new\r\n1.1.1.1 NEW\r\n"},
      {"appended lines follow the entry file, rewritten ones the HOSTS file", "5.5.5.5 a\n",
       "0.0.0.0 x\n0.0.0.0 a\n1.1.1.1 x\n", "0.0.0.0 a\r\n0.0.0.0 x\r\n1.1.1.1 x\r\n"},
      {"a removed row matches no later pair", "1.1.1.1 a\n2.2.2.2 b\n3.3.3.3 A\n",
       "0.0.0.0 a\n9.9.9.9 b\n8.8.8.8 a\n", "8.8.8.8 a\r\n9.9.9.9 b\r\n"},
      {"a name only on a commented-out line is appended", "# 1.1.1.1 ads\n#1.1.1.1 ads\n",
       "0.0.0.0 ads\n", "# 1.1.1.1 ads\r\n#1.1.1.1 ads\r\n0.0.0.0 ads\r\n"},
      {"a name only as a second name is appended", "1.1.1.1 first ads\n", "0.0.0.0 ads\n",
       "1.1.1.1 first ads\r\n0.0.0.0 ads\r\n"},
      {"letters outside ASCII differ", "1.1.1.1 \xC3\xA4.example\n", "0.0.0.0 \xC3\x84.example\n",
       "1.1.1.1 \xC3\xA4.example\r\n0.0.0.0 \xC3\x84.example\r\n"},
      {"only the first name of an entry-file line counts", "1.1.1.1 b\n", "0.0.0.0 a b # c\n",
       "1.1.1.1 b\r\n0.0.0.0 a\r\n"},
      {"lines that yield nothing touch no row, blank and comment rows included",
       "\n# c\n \t\n1.1.1.1 ads\n", "ads\n# 0.0.0.0 x\n\n1.2.3 y\n\x1A\n0.0.0.0 \x1A\n",
       "\r\n# c\r\n \t\r\n1.1.1.1 ads\r\n"},
      {"empty entry file",
       "\xEF\xBB\xBF"
       "1.1.1.1 a\rb\n",
       "", "1.1.1.1 a\r\nb\r\n"},
      {"empty HOSTS file", "", "0.0.0.0 a\n", "0.0.0.0 a\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // A new fake for each case keeps files of one case from reaching the next.
    FakeWindows fake;
    fake.SetHosts(c.hosts);
    fake.SetEntryFile(c.entry_file);
    AddEntriesFromFile(kFakeEntryFilePath);
    EXPECT_EQ(c.expected, fake.Hosts());
  }
}

TEST(AddEntriesFromFile, CreatesTheDefaultHostsFileWhenThereIsNone) {
  FakeWindows fake;
  fake.SetEntryFile("0.0.0.0 ads\n");
  AddEntriesFromFile(kFakeEntryFilePath);
  // The new line stands on its own only because the default text ends with a line break.
  EXPECT_EQ(std::string(DefaultHostsText()) + "0.0.0.0 ads\r\n", fake.Hosts());
}

// The default file is written before the entry file is opened, so a failure there does not undo
// it.
TEST(AddEntriesFromFile, WithoutHostsFileAnUnreadableEntryFileLeavesTheDefaultText) {
  struct Case {
    const char* why;
    // Puts the entry file into the state under test; the "missing" case leaves it out by doing
    // nothing.
    std::function<void(FakeWindows&)> entry_file;
    std::string report;
  };
  const Case cases[] = {
      {"missing", [](FakeWindows&) {}, kMissingEntryFile},
      {"ill-formed", [](FakeWindows& fake) { fake.SetEntryFile("0.0.0.0 caf\xE9\n"); },
       kIllFormed},
      {"a directory",
       [](FakeWindows& fake) { fake.fake.AddDirectory(kFakeEntryFilePath); },
       "EFOpenError: Cannot open file \"C:\\work\\list.txt\". Access is denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    FakeWindows fake;
    c.entry_file(fake);
    EXPECT_EQ(c.report, ReportOf([] { AddEntriesFromFile(kFakeEntryFilePath); }));
    // Exactly the default text: no part of an entry file that failed to read may have been added.
    EXPECT_EQ(DefaultHostsText(), fake.Hosts());
  }
}

TEST(AddEntriesFromFile, ReadsTheEntryFileAfterTheHostsFile) {
  {
    SCOPED_TRACE("ill-formed HOSTS file is found before the missing entry file");
    FakeWindows fake;
    fake.SetHosts("# caf\xE9\n");
    // No entry file is set here, so opening it first would give kMissingEntryFile instead.
    EXPECT_EQ(kIllFormed, ReportOf([] { AddEntriesFromFile(kFakeEntryFilePath); }));
    EXPECT_EQ("# caf\xE9\n", fake.Hosts());
  }
  {
    SCOPED_TRACE("ill-formed entry file: HOSTS file not written");
    FakeWindows fake;
    fake.SetHosts("1.1.1.1 a\n");
    // The first line alone would rewrite the row of "a". The unchanged file below shows that the
    // whole entry file must decode before anything is written.
    fake.SetEntryFile("0.0.0.0 a\n0.0.0.0 caf\xE9\n");
    EXPECT_EQ(kIllFormed, ReportOf([] { AddEntriesFromFile(kFakeEntryFilePath); }));
    EXPECT_EQ("1.1.1.1 a\n", fake.Hosts());
  }
}

TEST(EntryFileEdits, ReplaceAProtectedHostsFileKeepingItsWholeSet) {
  // The archive bit is added so that the check covers the whole attribute set, not just the bits
  // that stand in the way of writing.
  const uint32_t protective = kProtectiveAttributes | kAttributeArchive;
  using Edit = void (*)(const std::u16string&);
  for (const Edit edit : {Edit{AddEntriesFromFile}, Edit{RemoveEntriesFromFile}}) {
    FakeWindows fake;
    fake.SetHosts("1.1.1.1 a\n", protective);
    fake.SetEntryFile("0.0.0.0 a\n");
    edit(kFakeEntryFilePath);
    EXPECT_NE("1.1.1.1 a\n", fake.Hosts());
    EXPECT_EQ(protective, fake.fake.FindFile(kFakeHostsPath)->attributes);
  }
}

// Only the name of an entry-file line matters here; its address is ignored, and rows are matched
// by their first host name without regard to ASCII letter case.
TEST(RemoveEntriesFromFile, DropsEveryEntryOfEachListedName) {
  struct Case {
    const char* why;
    std::string hosts, entry_file, expected;
  };
  const Case cases[] = {
      {"an entry removes its name whatever the address, in any letter case",
       "# ads\n1.1.1.1 ads\n10.0.0.1 keep\n::1 ADS other\n  0.0.0.0\tAds # c\n",
       "9.9.9.9 ads extra\n", "# ads\r\n10.0.0.1 keep\r\n"},
      {"bare names among comments and blank lines", "1.1.1.1 a\n1.1.1.1 b\n1.1.1.1 c\n",
       "# a\n\n  b  # why\nc d\n", "1.1.1.1 a\r\n"},
      {"an address alone is taken as a name", "1.1.1.1 a\n0.0.0.0 1.1.1.1\n", "1.1.1.1\n",
       "1.1.1.1 a\r\n"},
      {"a malformed address is taken as a name", "0.0.0.0 1.2.3\n0.0.0.0 x\n", "1.2.3 x\n",
       "0.0.0.0 x\r\n"},
      {"second names and commented-out lines stay", "1.1.1.1 first ads\n# 0.0.0.0 ads\n", "ads\n",
       "1.1.1.1 first ads\r\n# 0.0.0.0 ads\r\n"},
      {"a name listed twice removes what it removes once", "1.1.1.1 ads\n2.2.2.2 b\n",
       "ads\nADS\n0.0.0.0 ads\n", "2.2.2.2 b\r\n"},
      {"lines that yield no name remove no blank or comment row", "\n# c\n \t\n1.1.1.1 a\n",
       "\x1A\n0.0.0.0 \x1A\n1.2.3.4\vhost\n\n", "\r\n# c\r\n \t\r\n1.1.1.1 a\r\n"},
      {"empty entry file", "1.1.1.1 a\rb\n", "", "1.1.1.1 a\r\nb\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    FakeWindows fake;
    fake.SetHosts(c.hosts);
    fake.SetEntryFile(c.entry_file);
    RemoveEntriesFromFile(kFakeEntryFilePath);
    EXPECT_EQ(c.expected, fake.Hosts());
  }
}

// Removing has nothing to do without a HOSTS file, so unlike adding it reports the missing file
// and leaves it missing.
TEST(RemoveEntriesFromFile, ReadsTheEntryFileFirstAndCreatesNothing) {
  {
    SCOPED_TRACE("both missing: the entry file is reported");
    FakeWindows fake;
    // With both files absent, the path in the report proves that the entry file is opened first.
    EXPECT_EQ(kMissingEntryFile, ReportOf([] { RemoveEntriesFromFile(kFakeEntryFilePath); }));
    EXPECT_EQ("<missing>", fake.Hosts());
  }
  {
    SCOPED_TRACE("ill-formed entry file is found before the missing HOSTS file");
    FakeWindows fake;
    fake.SetEntryFile("caf\xE9\n");
    EXPECT_EQ(kIllFormed, ReportOf([] { RemoveEntriesFromFile(kFakeEntryFilePath); }));
    EXPECT_EQ("<missing>", fake.Hosts());
  }
  {
    SCOPED_TRACE("missing HOSTS file is not created");
    FakeWindows fake;
    fake.SetEntryFile("ads\n");
    // The entry file is readable here, so the run gets as far as HOSTS and fails there.
    EXPECT_EQ(kMissingHosts, ReportOf([] { RemoveEntriesFromFile(kFakeEntryFilePath); }));
    EXPECT_EQ("<missing>", fake.Hosts());
  }
}

// Few names in several spellings, so that duplicates, case variants and removals pile up.
std::string RandomLines(std::mt19937& random, int count) {
  // Ignoring letter case, these seven spellings are four names, so a dozen rows are bound to
  // repeat some of them.
  static const char* const kNames[] = {"a", "A", "b", "B", "ads.example", "ADS.Example", "c"};
  static const char* const kAddresses[] = {"0.0.0.0", "1.1.1.1", "::1"};
  // Takes the array by reference, since std::size needs its length; the distribution includes its
  // upper bound, hence the minus one.
  auto pick = [&random](auto& items) {
    return items[std::uniform_int_distribution<size_t>(0, std::size(items) - 1)(random)];
  };
  std::string text;
  for (int i = 0; i < count; ++i) {
    // All three are drawn for each line, even when its shape uses fewer, so the number of picks
    // does not depend on the shape.
    const std::string address = pick(kAddresses), name = pick(kNames), other = pick(kNames);
    // Cases 0 and 5 build the same plain entry, which makes it twice as likely as any other shape.
    switch (std::uniform_int_distribution<int>(0, 5)(random)) {
      case 0:
        text += address + " " + name;
        break;
      case 1:
        text += "  " + address + "\t" + name + " " + other + " # x";
        break;
      case 2:
        text += "# " + address + " " + name;
        break;
      case 3:
        text += name;
        break;
      // Adds nothing, so the line feed after the switch makes a blank line.
      case 4:
        text += "";
        break;
      case 5:
        text += address + " " + name;
        break;
    }
    text += "\n";
  }
  return text;
}

// The rules as first stated (model/RowByRowModel.h), one walk over every row for every entry-file
// line and one search of the whole list for every row: the indexed operations must give the same
// bytes.
TEST(EntryFileEdits, IndexedResultsEqualTheRowByRowRules) {
  // The fixed seed repeats the same rounds on each run with one standard library. The
  // distributions may draw differently in another, so a failure prints both inputs rather than
  // relying on the round number.
  std::mt19937 random(20240531);
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::string hosts = RandomLines(random, 12);
    const std::string entry_file = RandomLines(random, 8);
    FakeWindows fake;
    fake.SetHosts(hosts);
    fake.SetEntryFile(entry_file);
    AddEntriesFromFile(kFakeEntryFilePath);
    // Stops at the first differing round, so the output shows one pair of inputs instead of
    // hundreds.
    ASSERT_EQ(ModelAddFromFile(hosts, entry_file), fake.Hosts()) << "HOSTS:\n"
                                                                     << hosts << "entry file:\n"
                                                                     << entry_file;
    // Adding has overwritten HOSTS, so it is seeded again to give removal the same start as its
    // model. The entry file is only read and can stay.
    fake.SetHosts(hosts);
    RemoveEntriesFromFile(kFakeEntryFilePath);
    ASSERT_EQ(ModelRemoveFromFile(hosts, entry_file), fake.Hosts()) << "HOSTS:\n"
                                                                         << hosts << "entry file:\n"
                                                                         << entry_file;
  }
}

}  // namespace
}  // namespace quarnel::test
