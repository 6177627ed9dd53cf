// TextOutput: a text file written as a stream, in pieces, into the place of the target at its end.
#include <gtest/gtest.h>

#include "FakeWindows.h"
#include "files/TextOutput.h"
#include "hosts/HostsText.h"

namespace quarnel {
namespace {

using test::FakeWindows;

// Drives TextOutput as an edit does: the source bytes are decoded, a walk over their lines calls
// Keep, Replace, Drop or Add for each, and Finish puts the result in the target's place. An output
// destroyed without Finish must leave the target alone. Built without a path, it writes nothing
// and only tells whether the edit would change the bytes. The tests compare whole files, so a
// piece lost, doubled or out of order shows.
const std::u16string kOutputPath = u"C:\\work\\out.txt";

TEST(TextOutput, WritesInPiecesWhateverTheirNumberAndSize) {
  // The source has LF breaks, so no line can be taken over together with its break: each of the
  // 3000 needs a CR LF of its own.
  std::string lf_file, crlf;
  for (int i = 0; i < 3000; ++i) {
    lf_file += "0.0.0.0 host" + std::to_string(i) + "\n";
    crlf += "0.0.0.0 host" + std::to_string(i) + "\r\n";
  }
  {
    // Two pieces a line, more than one gathered write takes.
    FakeWindows windows;
    const TextBytes text = DecodeTextBytes(lf_file);
    TextOutput output(text, kOutputPath, ProtectedTarget::kRefuse);
    ForEachTextLine(text, [&](std::string_view line, bool) { output.Keep(line); });
    output.Finish();
    EXPECT_EQ(crlf, windows.fake.FindFile(kOutputPath)->bytes);
  }
  // Every line replaced: more new lines than the buffer holds, and one longer than it.
  FakeWindows windows;
  const TextBytes text = DecodeTextBytes(lf_file);
  const std::string long_line(100 * 1024, 'x');
  std::string expected;
  {
    TextOutput output(text, kOutputPath, ProtectedTarget::kRefuse);
    ForEachHostsLine(text, [&](const HostsLine& line) {
      output.Replace(line.text, {"127.0.0.1 ", line.host});
      expected += "127.0.0.1 " + std::string(line.host) + "\r\n";
    });
    output.Add({long_line});
    // A short line after the long one shows that the order holds when a line too big for the
    // buffer comes between buffered ones.
    output.Add({"last"});
    output.Finish();
  }
  expected += long_line + "\r\nlast\r\n";
  EXPECT_EQ(expected, windows.fake.FindFile(kOutputPath)->bytes);
}

TEST(TextOutput, DroppedBeforeItIsFinishedLeavesTheTargetAndNoTemporaryFile) {
  FakeWindows windows;
  windows.fake.AddFile(kOutputPath, "old");
  const TextBytes text = DecodeTextBytes("new\r\n");
  {
    TextOutput output(text, kOutputPath, ProtectedTarget::kRefuse);
    ForEachTextLine(text, [&](std::string_view line, bool) { output.Keep(line); });
  }
  EXPECT_EQ("old", windows.fake.FindFile(kOutputPath)->bytes);
  for (const auto& [path, file] : windows.fake.files) {
    // The kind is judged by the bare file name, so the folder is cut off: "C:\work\out.txt" gives
    // "out.txt".
    EXPECT_EQ(TemporaryKind::kNone,
              TemporaryKindOf(path.substr(path.rfind(u'\\') + 1), u"out.txt"));
  }
}

// What /n tells of an edit is the writer's own comparison: an output made only to compare finds a
// change exactly where the writer begins a new file.
TEST(TextOutput, MadeOnlyToCompareFindsAChangeWhereTheWriterWrites) {
  enum class Edit { kKeep, kReplaceBySame, kDropLast, kAdd };
  struct Case {
    const char* why;
    std::string bytes;
    Edit edit;
    bool changes;
  };
  // The kept texts that still count as changed differ from the written form only in breaks, mark
  // or encoding. Replacing works on the first line and puts "a" there, so a case that uses it must
  // begin with the line "a".
  const Case cases[] = {
      {"the written form kept", "a\r\nb\r\n", Edit::kKeep, false},
      {"a line replaced by itself", "a\r\nb\r\n", Edit::kReplaceBySame, false},
      {"an empty file kept", "", Edit::kKeep, false},
      {"the last line dropped", "a\r\nb\r\n", Edit::kDropLast, true},
      {"a line added", "a\r\nb\r\n", Edit::kAdd, true},
      {"LF breaks", "a\nb\n", Edit::kKeep, true},
      {"a lone CR", "a\rb\r\n", Edit::kKeep, true},
      {"no final break", "a\r\nb", Edit::kKeep, true},
      {"a byte-order mark", "\xEF\xBB\xBFz\r\n", Edit::kKeep, true},
      {"UTF-16", std::string("\xFF\xFEz\0\r\0\n\0", 8), Edit::kKeep, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const TextBytes text = DecodeTextBytes(c.bytes);
    // One walk serves both outputs through LineEdits, so they get the same calls and can differ
    // only in their own comparison.
    const auto walk = [&](LineEdits& edits) {
      // The lines are gathered first so that the last one can be told by its index when it is to
      // be dropped.
      std::vector<std::string_view> lines;
      ForEachTextLine(text, [&](std::string_view line, bool) { lines.push_back(line); });
      for (size_t i = 0; i < lines.size(); ++i) {
        if (c.edit == Edit::kReplaceBySame && i == 0) {
          edits.Replace(lines[i], {"a"});
        } else if (c.edit == Edit::kDropLast && i + 1 == lines.size()) {
          edits.Drop(lines[i]);
        } else {
          edits.Keep(lines[i]);
        }
      }
      if (c.edit == Edit::kAdd) edits.Add({"new"});
    };
    FakeWindows windows;
    windows.fake.AddFile(kOutputPath, c.bytes);
    // The raw bytes given last are what the result is compared with, and the target holds the same
    // bytes.
    TextOutput written(text, kOutputPath, ProtectedTarget::kRefuse, text.Raw());
    walk(written);
    EXPECT_EQ(c.changes, written.Finish());
    // Checked before the second output runs, so a replacement begun can only be the writer's.
    EXPECT_EQ(c.changes, !windows.fake.replacements_begun.empty());
    TextOutput compared(text, text.Raw());
    walk(compared);
    EXPECT_EQ(c.changes, compared.Finish());
  }
}

}  // namespace
}  // namespace quarnel
