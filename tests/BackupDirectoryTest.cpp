// The directory part of a backup path, the directory test and the creation of missing levels.
#include <gtest/gtest.h>

#include "FakeWindows.h"
#include "maintenance/BackupDirectory.h"

namespace quarnel {
namespace {

using Paths = std::vector<std::u16string>;

// The separator at the cut is dropped unless a colon or another separator stands before it:
// "C:\Backups\New\hosts.bak" gives "C:\Backups\New", but "D:\HOSTS.BKP" keeps "D:\", as "D:" alone
// would mean the current directory on that drive. A colon at the cut is always kept. A path ending
// in a separator counts as a directory with an empty file name, and a bare name gives an empty
// result.
TEST(BackupDirectoryPart, CutsAtTheLastBackslashSlashOrColon) {
  struct Case {
    const char* why;
    std::u16string path, directory;
  };
  const Case cases[] = {
      {"drive root keeps its backslash", u"D:\\HOSTS.BKP", u"D:\\"},
      {"nested folders", u"C:\\Backups\\New\\hosts.bak", u"C:\\Backups\\New"},
      {"drive-relative", u"D:hosts.bak", u"D:"},
      {"bare name", u"hosts.bak", u""},
      {"trailing backslash", u"C:\\Backups\\New\\", u"C:\\Backups\\New"},
      {"doubled backslash is kept whole", u"D:\\\\x", u"D:\\\\"},
      {"drive alone", u"C:", u"C:"},
      {"relative folders", u"new\\nested\\x.bak", u"new\\nested"},
      {"leading backslash only", u"\\x.bak", u""},
      {"relative folders with slashes", u"a/b/x.bak", u"a/b"},
      {"drive and slashes", u"C:/Backups/New/hosts.bak", u"C:/Backups/New"},
      {"drive root with a slash", u"D:/x", u"D:/"},
      {"mixed separators", u"C:\\Backups/New\\hosts.bak", u"C:\\Backups/New"},
      {"network path with slashes", u"//server/share/x", u"//server/share"},
      {"network root with slashes", u"//server", u"//"},
      {"absolute POSIX path", u"/tmp/new/x.bak", u"/tmp/new"},
      {"colon after the last backslash", u"C:\\dir\\a:b", u"C:\\dir\\a:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(c.directory, BackupDirectoryPart(c.path));
  }
}

// A failed attribute query does not by itself mean that the directory is missing. Codes such as
// access denied leave the question open and count as existing, so that no attempt is made to
// create something that may be there.
TEST(BackupDirectoryExists, OnlyTheCodesOfAbsenceMeanMissing) {
  struct Case {
    uint32_t error;
    bool exists;
  };
  const Case cases[] = {
      {kErrorFileNotFound, false},    {kErrorPathNotFound, false},
      {kErrorNotReady, false},        {kErrorBadNetPath, false},
      {kErrorBadNetName, false},      {kErrorInvalidName, false},
      {kErrorBadPathname, false},     {kErrorAccessDenied, true},
      {kErrorSharingViolation, true}, {1231, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    // A new fake for each code keeps the error set for one case from reaching the next.
    test::FakeWindows windows;
    FakePlatform& fake = windows.fake;
    // Makes the attribute query for this path fail with the given code. No directory is added, so
    // the answer rests on the code alone.
    fake.attribute_errors[u"C:\\work\\dir"] = c.error;
    EXPECT_EQ(c.exists, BackupDirectoryExists(u"C:\\work\\dir"));
  }
}

// A link is judged by its target: the one to C:\real counts as a directory, the one to C:\gone as
// missing. A plain file does not count, though its path exists.
TEST(BackupDirectoryExists, AcceptsDirectoriesAndLinksToThemButNotFiles) {
  test::FakeWindows windows;
  FakePlatform& fake = windows.fake;
  fake.AddDirectory(u"C:\\real");
  fake.AddFile(u"C:\\file", "x");
  fake.AddLink(u"C:\\link", u"C:\\real");
  fake.AddLink(u"C:\\dangling", u"C:\\gone");
  EXPECT_TRUE(BackupDirectoryExists(u"C:\\real"));
  EXPECT_TRUE(BackupDirectoryExists(u"C:\\link"));
  EXPECT_TRUE(BackupDirectoryExists(u"C:\\"));
  EXPECT_FALSE(BackupDirectoryExists(u"C:\\file"));
  EXPECT_FALSE(BackupDirectoryExists(u"C:\\dangling"));
  EXPECT_FALSE(BackupDirectoryExists(u"C:\\missing"));
}

// Three levels are missing below C:\Backups, yet there is a single pause of 500, made for the call
// and not for each level. The exact list also shows that the existing parent is not created again.
TEST(CreateBackupDirectory, PausesOnceThenCreatesMissingLevelsOutermostFirst) {
  test::FakeWindows windows;
  FakePlatform& fake = windows.fake;
  fake.AddDirectory(u"C:\\Backups");
  CreateBackupDirectory(u"C:\\Backups\\New1\\New2\\New3");
  EXPECT_EQ(std::vector<uint32_t>{500}, fake.sleeps);
  // Order matters in this comparison: a level can be created only once the one above it exists.
  EXPECT_EQ(
      (Paths{u"C:\\Backups\\New1", u"C:\\Backups\\New1\\New2", u"C:\\Backups\\New1\\New2\\New3"}),
      fake.created_directories);
}

// Covers the paths that need no work: an empty one, a bare drive, a root, an existing directory, a
// link to one, and one whose attributes can't be read. A pause in these cases would slow down
// every ordinary backup.
TEST(CreateBackupDirectory, NeitherPausesNorCreatesWhenNothingIsMissing) {
  const std::u16string directories[] = {u"",   u"C:\\work", u"C:\\",
                                        u"C:", u"C:\\link", u"C:\\denied"};
  for (const std::u16string& directory : directories) {
    // The paths are pure ASCII, so narrowing each unit to a char loses nothing.
    SCOPED_TRACE(std::string(directory.begin(), directory.end()));
    test::FakeWindows windows;
    FakePlatform& fake = windows.fake;
    fake.AddDirectory(u"C:\\real");
    fake.AddLink(u"C:\\link", u"C:\\real");
    // Access denied counts as existing, so this path must be left alone like the others.
    fake.attribute_errors[u"C:\\denied"] = kErrorAccessDenied;
    CreateBackupDirectory(directory);
    EXPECT_TRUE(fake.sleeps.empty());
    EXPECT_TRUE(fake.created_directories.empty());
  }
}

TEST(CreateBackupDirectory, StopsAtTheFirstLevelThatCannotBeCreated) {
  test::FakeWindows windows;
  FakePlatform& fake = windows.fake;
  // The outer level looks missing but cannot be created; the deeper one could be, and must not.
  fake.AddDirectory(u"C:\\Backups\\New1");
  // The error overrides the directory just added: the query reports it missing, while creating it
  // fails because it is there.
  fake.attribute_errors[u"C:\\Backups\\New1"] = kErrorFileNotFound;
  CreateBackupDirectory(u"C:\\Backups\\New1\\New2");
  // The pause comes before the first attempt to create, so it happens even when that attempt
  // fails.
  EXPECT_EQ(std::vector<uint32_t>{500}, fake.sleeps);
  EXPECT_TRUE(fake.created_directories.empty());
  // Looks in the fake's own table, because the deeper level could have been created: its parent is
  // really there.
  EXPECT_EQ(0u, fake.directories.count(u"C:\\Backups\\New1\\New2"));
}

// Both separators split the path into the same levels. The fake records them as full paths with
// backslashes under C:\work, its current directory.
TEST(CreateBackupDirectory, RelativeLevelsAreCreatedUnderTheCurrentDirectory) {
  for (const std::u16string directory : {u"new\\nested", u"new/nested"}) {
    test::FakeWindows windows;
    FakePlatform& fake = windows.fake;
    CreateBackupDirectory(directory);
    EXPECT_EQ((Paths{u"C:\\work\\new", u"C:\\work\\new\\nested"}), fake.created_directories);
  }
}

}  // namespace
}  // namespace quarnel
