// TextOutput: a text file written as a stream, in pieces, into the place of the target at its end.
#include <gtest/gtest.h>

#include "FakeWindows.h"
#include "files/TextOutput.h"
#include "hosts/HostsText.h"

namespace quarnel {
namespace {

using test::FakeWindows;

const std::u16string kOutputPath = u"C:\\work\\out.txt";

TEST(TextOutput, WritesInPiecesWhateverTheirNumberAndSize) {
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
    EXPECT_EQ(TemporaryKind::kNone,
              TemporaryKindOf(path.substr(path.rfind(u'\\') + 1), u"out.txt"));
  }
}

}  // namespace
}  // namespace quarnel
