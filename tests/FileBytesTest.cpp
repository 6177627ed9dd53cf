// Whole files read and written: the full path in every error, and what failures leave behind.
#include <gtest/gtest.h>

#include "FakeWindows.h"
#include "files/Errors.h"
#include "files/FileBytes.h"

namespace quarnel {
namespace {

using test::FakeWindows;
using test::ReportOf;

// The relative path is resolved before it is reported: "lists\..\missing.txt" loses its ".." and
// gains the fake's current folder, C:\work.
TEST(ReadFileBytes, MissingFileNamesItsFullPath) {
  FakeWindows windows;
  EXPECT_EQ(
      "EFOpenError: Cannot open file \"C:\\work\\missing.txt\". The system cannot find the "
      "file specified",
      ReportOf([] { ReadFileBytes(u"lists\\..\\missing.txt"); }));
}

TEST(ReadFileBytes, FailureAfterOpeningIsAnInOutError) {
  FakeWindows windows;
  windows.fake.AddFile(u"list.txt", "a\r\n");
  // Only the read step is set to fail, so opening succeeds first. That decides the kind:
  // EInOutError here, EFOpenError when the file cannot be opened.
  windows.fake.FailNext(FileStep::kRead, kErrorSharingViolation);
  EXPECT_EQ(
      "EInOutError: Cannot read file \"C:\\work\\list.txt\". The process cannot access the "
      "file because it is being used by another process",
      ReportOf([] { ReadFileBytes(u"list.txt"); }));
}

TEST(WriteFileBytes, ProtectedOrUnreachableTargetsFailWithCreateError) {
  struct Case {
    const char* why;
    uint32_t attributes;
    std::u16string path;
    std::string report;
  };
  // Any one of the three protective attributes is enough for a refusal, and the system reports
  // each as plain access denied.
  const Case cases[] = {
      {"read-only", kAttributeReadOnly, u"C:\\work\\t.txt",
       "EFCreateError: Cannot create file \"C:\\work\\t.txt\". Access is denied"},
      {"hidden", kAttributeHidden | kAttributeArchive, u"C:\\work\\t.txt",
       "EFCreateError: Cannot create file \"C:\\work\\t.txt\". Access is denied"},
      {"system", kAttributeSystem, u"C:\\work\\t.txt",
       "EFCreateError: Cannot create file \"C:\\work\\t.txt\". Access is denied"},
      {"missing directory", kAttributeArchive, u"C:\\work\\no\\t.txt",
       "EFCreateError: Cannot create file \"C:\\work\\no\\t.txt\". The system cannot find the "
       "path specified"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    FakeWindows windows;
    // The old file is always put at C:\work\t.txt, even for the case that writes to
    // C:\work\no\t.txt. There the last check shows that a neighbouring file is left alone.
    windows.fake.AddFile(u"C:\\work\\t.txt", "old\r\n", c.attributes);
    EXPECT_EQ(c.report, ReportOf([&] { WriteFileBytes(c.path, "new\r\n"); }));
    EXPECT_EQ("old\r\n", windows.fake.FindFile(u"C:\\work\\t.txt")->bytes);
  }
}

// A full disk may show up only at the flush, after the write has seemed to succeed, so both steps
// are tried. Old bytes that survive either failure mean the new ones were not written over them in
// place.
TEST(WriteFileBytes, FailedWriteLeavesTheOldFile) {
  for (FileStep step : {FileStep::kWrite, FileStep::kFlush}) {
    FakeWindows windows;
    windows.fake.AddFile(u"t.txt", "old\r\n");
    windows.fake.FailNext(step, kErrorDiskFull);
    EXPECT_EQ(
        "EInOutError: Cannot write file \"C:\\work\\t.txt\". There is not enough space on the "
        "disk",
        ReportOf([] { WriteFileBytes(u"t.txt", "new\r\n"); }));
    EXPECT_EQ("old\r\n", windows.fake.FindFile(u"t.txt")->bytes);
  }
}

// The failing step picks the error kind, not the system's code: the same sharing violation gives
// EInOutError during a read but EFCreateError here. By this step the new bytes are already
// written, and the target must still hold the old ones.
TEST(WriteFileBytes, TargetThatCannotBeReplacedIsACreateError) {
  FakeWindows windows;
  windows.fake.AddFile(u"t.txt", "old\r\n");
  windows.fake.FailNext(FileStep::kReplace, kErrorSharingViolation);
  EXPECT_EQ(
      "EFCreateError: Cannot create file \"C:\\work\\t.txt\". The process cannot access the "
      "file because it is being used by another process",
      ReportOf([] { WriteFileBytes(u"t.txt", "new\r\n"); }));
  EXPECT_EQ("old\r\n", windows.fake.FindFile(u"t.txt")->bytes);
}

}  // namespace
}  // namespace quarnel
