// TextOutput: a text file written as a stream, in pieces, into the place of the target at its end.
#include <gtest/gtest.h>

#include <functional>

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

// The runs of kept lines that an edit passes by at once (KeepLines) are written as Keep of each of
// their lines writes them, in every form of file, split into runs in every way, beside a line
// replaced or not: the same bytes, and a file written exactly where Keep of each writes one.
TEST(TextOutput, KeepLinesWritesWhatKeepOfEachLineWrites) {
  const std::string texts[] = {
      "a\r\nb\r\nc\r\nd\r\n",
      "a\r\nb\nc\r\nd",
      "a\r\nb\rc\r\n\r\n",
      "\xEF\xBB\xBF" "a\r\nb\r\nc\r\n",
      std::string("\xFF\xFE" "a\0\r\0\n\0b\0\n\0c\0", 14),
  };
  for (const std::string& bytes : texts) {
    const TextBytes text = DecodeTextBytes(bytes);
    std::vector<std::string_view> lines;
    ForEachTextLine(text, [&](std::string_view line, bool) { lines.push_back(line); });
    for (const bool replace : {false, true}) {
      // What Keep of each line writes, line 1 replaced by "b" (itself) where `replace` says.
      const auto write = [&](unsigned runs) {
        FakeWindows windows;
        windows.fake.AddFile(kOutputPath, bytes);
        TextOutput output(text, kOutputPath, ProtectedTarget::kRefuse, text.Raw());
        // Bit i of `runs` (past 0) makes line i begin a new run of KeepLines; 0 keeps each alone.
        size_t run_begin = 0;
        const auto end_run = [&](size_t end) {
          if (end == run_begin) return;
          const char* const from = lines[run_begin].data();
          const char* const to = end == lines.size() ? text.Text().data() + text.Text().size()
                                                     : lines[end].data();
          output.KeepLines(std::string_view(from, static_cast<size_t>(to - from)));
        };
        for (size_t i = 0; i < lines.size(); ++i) {
          const bool replaced = replace && i == 1;
          if (runs == 0 || replaced || (runs >> i & 1) != 0) {
            end_run(i);
            run_begin = i;
          }
          if (runs == 0 || replaced) {
            if (replaced) {
              output.Replace(lines[i], {"b"});
            } else {
              output.Keep(lines[i]);
            }
            run_begin = i + 1;
          }
        }
        end_run(lines.size());
        const bool changed = output.Finish();
        const FakePlatform::File* file = windows.fake.FindFile(kOutputPath);
        EXPECT_EQ(changed, !windows.fake.replacements_begun.empty());
        return std::make_pair(changed, file->bytes);
      };
      const auto each_alone = write(0);
      for (unsigned runs = 1; runs < (1u << lines.size()); ++runs) {
        SCOPED_TRACE(testing::Message() << "runs " << runs << ", replaced " << replace);
        EXPECT_EQ(each_alone, write(runs)) << bytes;
      }
    }
  }
}

// The words of many lines replaced at once (ReplaceWords) are written as Replace and Keep of each
// line write them: in every form of file, in runs of lines of every size, with a word as long as
// the one it replaces, longer, shorter, the same, none or longer than what is copied, on a text
// larger than the buffer with runs between the words longer than what is copied: the same bytes,
// and a file written exactly where the lines one by one write one, or would.
TEST(TextOutput, ReplaceWordsWritesWhatReplaceAndKeepOfEachLineWrite) {
  std::string long_text;
  for (int i = 0; i < 5000; ++i) {
    switch (i % 5) {
      case 0:
        long_text += "1.1.1.1 host" + std::to_string(i);
        break;
      case 1:
        long_text += "  1.1.1.1\thost # c";
        break;
      case 2:
        long_text += i % 50 == 2 ? "# " + std::string(300, 'x') : "# 1.1.1.1 c";
        break;
      default:
        long_text += "1.1.1.1 h";
        break;
    }
    long_text += "\r\n";
  }
  // The same with LF breaks, and with every seventh break LF and every eleventh a lone CR.
  std::string lf_text, mixed_text;
  size_t breaks = 0;
  for (size_t start = 0; start < long_text.size(); ++breaks) {
    const size_t end = long_text.find("\r\n", start);
    const std::string line = long_text.substr(start, end - start);
    lf_text += line + "\n";
    mixed_text += line + (breaks % 7 == 3 ? "\n" : breaks % 11 == 5 ? "\r" : "\r\n");
    start = end + 2;
  }
  const std::string texts[] = {
      long_text,
      lf_text,
      mixed_text,
      "1.1.1.1 a\r\nb\r\n 1.1.1.1 c",
      "\xEF\xBB\xBF"
      "1.1.1.1 a\r\n",
      std::string("\xFF\xFE"
                  "1\0.\0"
                  "1\0.\0"
                  "1\0.\0"
                  "1\0 \0"
                  "a\0\r\0\n\0",
                  24),
  };
  const std::string withs[] = {"0.0.0.0", "127.0.0.1", "::1", "1.1.1.1", "", std::string(300, '9')};
  for (const std::string& bytes : texts) {
    const TextBytes text = DecodeTextBytes(bytes);
    const std::string_view all = text.Text();
    // The lines, and the word that starts each line with "1.1.1.1" after blanks.
    std::vector<std::string_view> lines;
    std::vector<std::string_view> words;
    ForEachTextLine(text, [&](std::string_view line, bool) {
      lines.push_back(line);
      const size_t begin = line.find_first_not_of(" \t");
      if (begin != std::string_view::npos && line.substr(begin).starts_with("1.1.1.1")) {
        words.push_back(line.substr(begin, 7));
      }
    });
    for (const std::string& with : withs) {
      // What the file holds after the walk `walk(edits)` given to a writer and to an output made
      // only to compare, and whether it changed.
      const auto write = [&](const std::function<void(LineEdits&)>& walk) {
        FakeWindows windows;
        windows.fake.AddFile(kOutputPath, bytes);
        TextOutput output(text, kOutputPath, ProtectedTarget::kRefuse, text.Raw());
        TextOutput compared(text, text.Raw());
        walk(output);
        walk(compared);
        const bool changed = output.Finish();
        EXPECT_EQ(changed, !windows.fake.replacements_begun.empty());
        EXPECT_EQ(changed, compared.Finish());
        return std::make_pair(changed, windows.fake.FindFile(kOutputPath)->bytes);
      };
      // Replace of each line that holds a word, Keep of the others.
      const auto line_by_line = write([&](LineEdits& edits) {
        size_t next_word = 0;
        for (const std::string_view line : lines) {
          if (next_word == words.size() || words[next_word].data() >= line.data() + line.size()) {
            edits.Keep(line);
            continue;
          }
          const auto begin = static_cast<size_t>(words[next_word++].data() - line.data());
          edits.Replace(line, {line.substr(0, begin), with, line.substr(begin + 7)});
        }
      });
      for (const size_t run_lines : {size_t{1}, size_t{7}, size_t{1000}, lines.size()}) {
        SCOPED_TRACE(testing::Message()
                     << bytes.substr(0, 40) << " / " << with << " / runs of " << run_lines);
        EXPECT_EQ(line_by_line, write([&](LineEdits& edits) {
                    size_t next_word = 0;
                    for (size_t first = 0; first < lines.size(); first += run_lines) {
                      const size_t last = std::min(first + run_lines, lines.size());
                      const char* const from = lines[first].data();
                      const char* const to =
                          last == lines.size() ? all.data() + all.size() : lines[last].data();
                      size_t run_words = 0;
                      while (next_word + run_words < words.size() &&
                             words[next_word + run_words].data() < to) {
                        ++run_words;
                      }
                      edits.ReplaceWords(std::string_view(from, static_cast<size_t>(to - from)),
                                         std::span(words).subspan(next_word, run_words), with);
                      next_word += run_words;
                    }
                  }));
      }
    }
  }
}

}  // namespace
}  // namespace quarnel
