// Text line files: encodings, line breaks, and what failures leave behind.
#include <gtest/gtest.h>

#include "FakeWindows.h"
#include "hosts/Errors.h"
#include "hosts/TextLines.h"

namespace quarnel {
namespace {

using test::FakeWindows;
using test::ReportOf;

// Checks how bytes become UTF-16 lines, how lines become bytes, and how both work on files. The
// two directions differ on purpose: decoding takes UTF-8 with or without a mark, marked UTF-16 in
// either byte order and several line breaks, while encoding gives only unmarked UTF-8 with CR LF.
// The file tests put a FakeWindows in place first, and relative names resolve against its C:\work.
// Which error class is raised depends on the step that fails, so the reports are compared whole.
TEST(DecodeTextLines, FollowsMarksAndLineBreaks) {
  struct Case {
    const char* why;
    std::string bytes;
    Lines lines;
  };
  // Only CR LF counts as a pair: "c\n\rd" has two breaks and so an empty line between c and d.
  // Texts with zero bytes are given their length, since a plain literal would end at the first
  // zero. The UTF-16 LE literal is split after \xFE because the "a" that follows is a hex digit
  // and would be read into the escape.
  const Case cases[] = {
      {"empty file", "", {}},
      {"UTF-8 mark alone is one empty line", "\xEF\xBB\xBF", {u""}},
      {"UTF-16 mark alone is one empty line", "\xFF\xFE", {u""}},
      {"last line without break", "a\r\nb", {u"a", u"b"}},
      {"break at the end starts no line", "a\r\n", {u"a"}},
      {"LF, lone CR and LF CR", "a\nb\rc\n\rd", {u"a", u"b", u"c", u"", u"d"}},
      {"empty lines kept", "\r\n\r\nx", {u"", u"", u"x"}},
      {"blanks and controls stay",
       std::string(" \t\v\f\0x \r\n", 9),
       {std::u16string(u" \t\v\f\0x ", 7)}},
      {"mark inside the text stays", "a\xEF\xBB\xBF", {u"a\uFEFF"}},
      {"UTF-16 LE",
       std::string("\xFF\xFE"
                   "a\0\r\0\n\0\xE9\0",
                   10),
       {u"a", u"\u00E9"}},
      {"UTF-16 BE", std::string("\xFE\xFF\0a\0\r\0b", 8), {u"a", u"b"}},
      {"UTF-16 keeps an unpaired surrogate",
       std::string("\xFF\xFE\x00\xD8", 4),
       {std::u16string(1, char16_t{0xD800})}},
      {"UTF-16 without mark is read as UTF-8", std::string("a\0", 2), {std::u16string(u"a\0", 2)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(c.lines, DecodeTextLines(c.bytes));
  }
}

TEST(DecodeTextLines, CrLfAcrossALargeFileIsOneBreak) {
  std::string bytes;
  // Each line is 14 bytes, 2,800,000 in all. If a CR and its LF were ever taken apart, at the edge
  // of a block for example, an extra empty line would raise the count above 200000.
  for (int i = 0; i < 200000; ++i) bytes += "0.0.0.0 host\r\n";
  const Lines lines = DecodeTextLines(bytes);
  ASSERT_EQ(200000u, lines.size());
  EXPECT_EQ(u"0.0.0.0 host", lines.back());
}

TEST(DecodeTextLines, IllFormedUtf8RaisesEncodingError) {
  // In turn a lead byte with no continuation, a sequence cut off by the end of the text after a
  // mark, and a surrogate encoded as three bytes.
  for (const std::string bytes : {"# caf\xE9\r\n", "\xEF\xBB\xBF\xC3", "ok\r\n\xED\xA0\x80"}) {
    EXPECT_EQ(
        "EEncodingError: No mapping for the Unicode character exists in the target multi-byte "
        "code page",
        ReportOf([&] { DecodeTextLines(bytes); }))
        << bytes;
  }
}

TEST(EncodeTextLines, WritesUtf8WithCrLfAfterEveryLine) {
  EXPECT_EQ("", EncodeTextLines(Lines{}));
  EXPECT_EQ("\r\n", EncodeTextLines(Lines{u""}));
  // An unpaired surrogate has no UTF-8 form and is written as U+FFFD, EF BF BD, without an error,
  // although ill-formed UTF-8 is refused on reading.
  EXPECT_EQ("a\r\n\xC3\xA9\r\n\xEF\xBF\xBD\r\n",
            EncodeTextLines(Lines{u"a", u"\u00E9", std::u16string(1, char16_t{0xDC00})}));
}

TEST(ReadTextLines, MissingFileNamesItsFullPath) {
  FakeWindows windows;
  EXPECT_EQ(
      "EFOpenError: Cannot open file \"C:\\work\\missing.txt\". The system cannot find the "
      "file specified",
      ReportOf([] { ReadTextLines(u"lists\\..\\missing.txt"); }));
}

TEST(ReadTextLines, FailureAfterOpeningIsAnInOutError) {
  FakeWindows windows;
  windows.fake.AddFile(u"list.txt", "a\r\n");
  // The file opens and the fault comes at the first read, so the class is EInOutError, not the
  // EFOpenError of a file that can't be opened.
  windows.fake.FailNext(FileStep::kRead, kErrorSharingViolation);
  EXPECT_EQ(
      "EInOutError: Cannot read file \"C:\\work\\list.txt\". The process cannot access the "
      "file because it is being used by another process",
      ReportOf([] { ReadTextLines(u"list.txt"); }));
}

TEST(WriteTextLines, ProtectedOrUnreachableTargetsFailWithCreateError) {
  struct Case {
    const char* why;
    uint32_t attributes;
    std::u16string path;
    std::string report;
  };
  // Any one of the three attributes is enough for a refusal, also beside Archive. The last case
  // leaves the file unprotected and fails by its path alone.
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
    windows.fake.AddFile(u"C:\\work\\t.txt", "old\r\n", c.attributes);
    EXPECT_EQ(c.report, ReportOf([&] { WriteTextLines(c.path, {u"new"}); }));
    EXPECT_EQ("old\r\n", windows.fake.FindFile(u"C:\\work\\t.txt")->bytes);
  }
}

TEST(WriteTextLines, FailedWriteLeavesTheOldFile) {
  // A fault at the flush counts as a failed write, with the same report, and must also come before
  // the old file is replaced.
  for (FileStep step : {FileStep::kWrite, FileStep::kFlush}) {
    FakeWindows windows;
    windows.fake.AddFile(u"t.txt", "old\r\n");
    windows.fake.FailNext(step, kErrorDiskFull);
    EXPECT_EQ(
        "EInOutError: Cannot write file \"C:\\work\\t.txt\". There is not enough space on the "
        "disk",
        ReportOf([] { WriteTextLines(u"t.txt", {u"new"}); }));
    EXPECT_EQ("old\r\n", windows.fake.FindFile(u"t.txt")->bytes);
  }
}

TEST(WriteTextLines, TargetThatCannotBeReplacedIsACreateError) {
  FakeWindows windows;
  windows.fake.AddFile(u"t.txt", "old\r\n");
  // The new text is already written when this step fails. The error is still a create error, as it
  // is the target that can't be taken, and the old bytes stay.
  windows.fake.FailNext(FileStep::kReplace, kErrorSharingViolation);
  EXPECT_EQ(
      "EFCreateError: Cannot create file \"C:\\work\\t.txt\". The process cannot access the "
      "file because it is being used by another process",
      ReportOf([] { WriteTextLines(u"t.txt", {u"new"}); }));
  EXPECT_EQ("old\r\n", windows.fake.FindFile(u"t.txt")->bytes);
}

}  // namespace
}  // namespace quarnel
