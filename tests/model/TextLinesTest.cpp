// The model of text reading: encodings and line breaks, each case held against the product's
// reading too.
#include <gtest/gtest.h>

#include "FakeWindows.h"
#include "files/Errors.h"
#include "model/TextLines.h"

namespace quarnel::test {
namespace {

// The second check starts from the expected lines of the row and not from the model's output, so
// the model and the product are each held to the same hand-written answer.
TEST(DecodeTextLines, FollowsMarksAndLineBreaks) {
  struct Case {
    const char* why;
    std::string bytes;
    Lines lines;
  };
  // Bytes that hold a NUL are built with an explicit length, since a plain literal would end at
  // the first NUL; the length must change with the literal. The UTF-16 LE row has 2 mark bytes and
  // 4 units of 2 bytes, so 10. Its literal is split after \xFE because the "a" that follows would
  // be read as one more hex digit.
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
    EXPECT_EQ(ByteLinesOf(c.lines), ByteLinesOf(DecodeTextBytes(c.bytes)));
  }
}

TEST(DecodeTextLines, CrLfAcrossALargeFileIsOneBreak) {
  std::string bytes;
  for (int i = 0; i < 200000; ++i) bytes += "0.0.0.0 host\r\n";
  const Lines lines = DecodeTextLines(bytes);
  // A CR LF counted as two breaks would give more than 200000 lines. The assertion ends the test
  // on a wrong count, so back() is not called on an empty list.
  ASSERT_EQ(200000u, lines.size());
  EXPECT_EQ(u"0.0.0.0 host", lines.back());
}

// The product passes by eight bytes at a time where there is no line break: breaks at every
// offset of those steps, one or two of them, CR LF split between two steps, are found as the
// model finds them.
TEST(DecodeTextLines, BreaksAtEveryOffsetOfTheEightByteSteps) {
  for (const std::string first : {"\r", "\n", "\r\n"}) {
    for (const std::string second : {"", "\r", "\n", "\r\n"}) {
      // With at = 7 and first = CR LF, the CR is byte 7 and the LF byte 8, on both sides of a
      // step. A gap of 0 puts the two breaks side by side, so CR then LF must merge into one. The
      // nine bytes at the end leave room for a whole step after the last break.
      for (size_t at = 0; at < 20; ++at) {
        for (size_t gap = 0; gap < 12; ++gap) {
          const std::string bytes =
              std::string(at, 'a') + first + std::string(gap, 'b') + second + std::string(9, 'c');
          SCOPED_TRACE(::testing::PrintToString(bytes));
          EXPECT_EQ(ByteLinesOf(DecodeTextLines(bytes)), ByteLinesOf(DecodeTextBytes(bytes)));
        }
      }
    }
  }
}

TEST(DecodeTextLines, IllFormedUtf8RaisesEncodingError) {
  // In turn: a lone 0xE9 with no continuation bytes, a lead byte cut off by the end of the file,
  // and a surrogate encoded in three bytes, which strict UTF-8 forbids.
  for (const std::string bytes : {"# caf\xE9\r\n", "\xEF\xBB\xBF\xC3", "ok\r\n\xED\xA0\x80"}) {
    EXPECT_EQ(
        "EEncodingError: No mapping for the Unicode character exists in the target multi-byte "
        "code page",
        ReportOf([&] { DecodeTextLines(bytes); }))
        << bytes;
    EXPECT_EQ(ReportOf([&] { DecodeTextLines(bytes); }), ReportOf([&] { DecodeTextBytes(bytes); }))
        << bytes;
  }
}

TEST(EncodeTextLines, WritesUtf8WithCrLfAfterEveryLine) {
  EXPECT_EQ("", EncodeTextLines(Lines{}));
  EXPECT_EQ("\r\n", EncodeTextLines(Lines{u""}));
  EXPECT_EQ("a\r\n\xC3\xA9\r\n\xEF\xBF\xBD\r\n",
            EncodeTextLines(Lines{u"a", u"\u00E9", std::u16string(1, char16_t{0xDC00})}));
}

}  // namespace
}  // namespace quarnel::test
