// The HOSTS text: loading, walking, writing back, and the default text.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "FakeWindows.h"
#include "files/TextOutput.h"
#include "hosts/DefaultHosts.h"
#include "hosts/HostsText.h"
#include "hosts/ListedLineWalk.h"
#include "text/Utf.h"

namespace quarnel {
namespace {

using test::FakeWindows;

// The output goes to a path of its own, so the tests look at the written bytes and not at the
// HOSTS file.
const std::u16string kOutputPath = u"C:\\work\\out.txt";

// Keeps every line but those for which `drop` holds, then adds `added`; the file written.
template <typename Drop>
std::string Rewritten(const std::string& bytes, Drop drop, std::string_view added = {}) {
  // The fake comes first because the output is written to it and read back from it.
  FakeWindows windows;
  const TextBytes text = DecodeTextBytes(bytes);
  TextOutput output(text, kOutputPath, ProtectedTarget::kRefuse);
  ForEachHostsLine(text, [&](const HostsLine& line) {
    // Each line goes to exactly one of Keep and Drop, in the order of the text.
    if (drop(line)) {
      output.Drop(line.text);
    } else {
      output.Keep(line.text);
    }
  });
  // Empty means that nothing is added, so this helper cannot add an empty line.
  if (!added.empty()) output.Add({added});
  // The file is read only after Finish. It must exist even when no line was written, as the empty
  // case needs, because the pointer from FindFile is used unchecked.
  output.Finish();
  return windows.fake.FindFile(kOutputPath)->bytes;
}

TEST(HostsText, LinesWrittenBackWithCrLfDroppedOrAdded) {
  // The name tells the effect: as the `drop` argument it returns false for every line, so all are
  // kept.
  const auto keep = [](const HostsLine&) { return false; };
  const auto host_b = [](const HostsLine& line) { return line.host == "b"; };
  struct Case {
    const char* why;
    std::string bytes, expected;
  };
  // The UTF-16 cases pass their length, 10 and 5 bytes, because a plain literal would end at its
  // first zero byte. In the last one "x" is half a unit and comes out as U+FFFD, which is EF BF BD
  // in UTF-8.
  const std::vector<Case> unchanged = {
      {"empty file stays empty", "", ""},
      {"mark alone is one empty line", "\xEF\xBB\xBF", "\r\n"},
      {"UTF-16 mark alone too", "\xFF\xFE", "\r\n"},
      {"every break becomes CR LF, a last line gets one", "a\nb\rc\r\n\r\rd",
       "a\r\nb\r\nc\r\n\r\n\r\nd\r\n"},
      {"UTF-8 mark dropped", "\xEF\xBB\xBF# c\r\n", "# c\r\n"},
      {"UTF-16 BE converted", std::string("\xFE\xFF\0#\0\r\0\n\0\xE9", 10), "#\r\n\xC3\xA9\r\n"},
      {"lone last byte of UTF-16 shown", std::string("\xFF\xFE#\0x", 5), "#\xEF\xBF\xBD\r\n"},
  };
  for (const Case& c : unchanged) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(c.expected, Rewritten(c.bytes, keep));
  }
  EXPECT_EQ("a\r\n", Rewritten("a\r\n1.1.1.1 b", host_b)) << "a dropped last line";
  EXPECT_EQ("a\r\nc\r\n", Rewritten("a\r\n1.1.1.1 b\r\nc\r\n", host_b)) << "a dropped middle line";
  EXPECT_EQ("1.1.1.1 a\r\nnew\r\n", Rewritten("1.1.1.1 a\r\n", keep, "new")) << "an added line";
}

TEST(HostsText, IllFormedUtf8IsAnEncodingError) {
  // In turn: a lead byte without its continuation, an overlong form of "/", an encoded surrogate
  // (U+D800), and U+110000, one past the last code point.
  for (const char* bytes : {"caf\xE9\r\n", "a\r\n\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80"}) {
    EXPECT_EQ(
        "EEncodingError: No mapping for the Unicode character exists in the target multi-byte "
        "code page",
        test::ReportOf([&] { DecodeTextBytes(bytes); }))
        << bytes;
  }
}

TEST(HostsText, LinesWithAnUnpairedSurrogateAreNoEntries) {
  // "1.1.1.1 a<D800>" and "1.1.1.1 b" in UTF-16 LE.
  std::string bytes("\xFF\xFE", 2);
  // CR follows D800 where a low surrogate would have to stand, which leaves it unpaired.
  for (char16_t unit : std::u16string(u"1.1.1.1 a\xD800\r\n1.1.1.1 b")) {
    // Little-endian puts the low byte first: D800 becomes 00 D8.
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  std::vector<std::string> hosts;
  ForEachHostsLine(DecodeTextBytes(bytes),
                   [&](const HostsLine& line) { hosts.emplace_back(line.host); });
  // The bad line is still visited, with an empty host, and the line after it is read as usual.
  EXPECT_EQ((std::vector<std::string>{"", "b"}), hosts);
}

// "1.1.1.1 h", a line break and "h" as UTF-16 LE with its byte-order mark: the walks take the
// text converted.
const std::string kUtf16Entry("\xFF\xFE"
                              "1\0.\0"
                              "1\0.\0"
                              "1\0.\0"
                              "1\0 \0h\0\n\0h\0",
                              22);

// The lines that a walk keeps, in order.
struct KeptLines final : LineEdits {
  std::vector<std::string> lines;
  void Keep(std::string_view line) override { lines.emplace_back(line); }
  void Replace(std::string_view, std::initializer_list<std::string_view>) override {}
  void Drop(std::string_view) override {}
  void Add(std::initializer_list<std::string_view>) override {}
};

// Holds a shortcut walk over `text`, `walk(kept, visit)`, against the plain walk: the lines it
// visits and the runs it keeps give back every line in order, each visited line recognized as the
// plain walk recognizes it, and every line that `acts_on` is visited.
template <typename Walk>
void ExpectShortcutAgreesWithThePlainWalk(const TextBytes& text, Walk walk,
                                          const std::function<bool(const HostsLine&)>& acts_on) {
  std::vector<HostsLine> plain;
  ForEachHostsLine(text, [&](const HostsLine& line) { plain.push_back(line); });
  KeptLines kept;
  std::vector<std::string> lines;
  std::vector<bool> visited;
  const auto take_kept = [&] {
    for (const std::string& line : kept.lines) {
      lines.push_back(line);
      visited.push_back(false);
    }
    kept.lines.clear();
  };
  walk(kept, [&](const HostsLine& line) {
    take_kept();
    const size_t at = lines.size();
    ASSERT_LT(at, plain.size());
    EXPECT_EQ(plain[at].text, line.text);
    EXPECT_EQ(plain[at].address, line.address);
    EXPECT_EQ(plain[at].host, line.host);
    lines.emplace_back(line.text);
    visited.push_back(true);
  });
  take_kept();
  ASSERT_EQ(plain.size(), lines.size());
  for (size_t i = 0; i < plain.size(); ++i) {
    EXPECT_EQ(plain[i].text, lines[i]);
    if (acts_on(plain[i])) {
      EXPECT_TRUE(visited[i]) << "line " << i;
    }
  }
}

// The edits' shortcut (ForEachHostsLineHolding) against the plain walk: the lines it visits and
// the runs it keeps give back every line in order, and every line whose first host name or
// address is the needle, in any letter case of a to z, is among those visited, recognized as the
// plain walk recognizes it.
TEST(HostsText, TheEditsVisitEveryLineThatCanHoldTheNeedleAndKeepTheOthersInRuns) {
  const std::string texts[] = {
      "1.1.1.1 Host.A\r\n# 1.1.1.1 host.a\r\n2.2.2.2 other host.a\r\n1.1.1.1 host.ab\r\n",
      "x\nhost.a\r1.1.1.1 HOST.A\n\n\t1.1.1.1\thost.a # c\r\n::1 host.a",
      "\xEF\xBB\xBF"
      "1.1.1.1 host.a\r\nno entry\r\n1.1.1.1 host.a",
      kUtf16Entry,
      "",
  };
  const std::u16string needles[] = {u"host.a", u"HOST.A", u"1.1.1.1", u"h",      u"::1",
                                    u"host",   u"",       u"a\r\nb",  u"\xD800", u"absent"};
  for (const std::string& bytes : texts) {
    const TextBytes text = DecodeTextBytes(bytes);
    for (const std::u16string& needle : needles) {
      SCOPED_TRACE(testing::Message() << bytes << " / " << ToUtf8(needle));
      const HostArgument argument(needle);
      ExpectShortcutAgreesWithThePlainWalk(
          text,
          [&](LineEdits& kept, const std::function<void(const HostsLine&)>& visit) {
            ForEachHostsLineHolding(text, argument, kept, visit);
          },
          [&](const HostsLine& line) {
            return IsEntryOf(line, argument) ||
                   (!line.host.empty() && argument.MatchesExactly(line.address));
          });
    }
  }
}

// The bulk edits' look ahead (ForEachHostsLineListed), on one thread and with the text's second
// half looked at by another, against the plain walk: every line comes back in order, every entry
// of an indexed name is visited with its number, recognized as the plain walk recognizes it. The
// long text has lines of every kind in turn, more of them than the look runs ahead.
TEST(HostsText, TheListedWalkVisitsEveryEntryOfAnIndexedNameWithItsNumber) {
  const std::string kinds[] = {
      "0.0.0.0 Host.A",      "# 1.1.1.1 host.a",         "2.2.2.2 other host.a",
      "1.1.1.1 host.b#c",    "\t1.1.1.1\tHOST.B # c",    "x host.a",
      "1.1.1.1 h\xC3\xA9",   "1.1.1.1\vhost.a",          "1.1.1.1 " + std::string(5000, 'x'),
      "::1 h",               "",                         "1.1.1.1 host.c host.a",
      "999.1.1.1 host.a",    "1.1.1.1 absent.example",   "1.1.1.1 host.a",
  };
  std::string long_text;
  for (int i = 0; i < 40; ++i) {
    long_text += kinds[i % std::size(kinds)] + (i % 3 == 0 ? "\n" : "\r\n");
  }
  const std::string texts[] = {
      long_text,
      long_text + "1.1.1.1 host.b",
      "x\nhost.a\r1.1.1.1 HOST.A\n\n\t1.1.1.1\thost.a # c\r\n::1 host.b",
      kUtf16Entry,
      "",
  };
  HostNameIndex names;
  for (const std::string_view name : {"host.a", "HOST.B", "h", "h\xC3\xA9"}) names.Insert(name);
  for (const std::string& bytes : texts) {
    for (const size_t piece_bytes : {kLookPieceBytes, size_t{1}, size_t{100}}) {
      SCOPED_TRACE(testing::Message() << bytes << " / pieces of " << piece_bytes);
      const TextBytes text = DecodeTextBytes(bytes);
      ExpectShortcutAgreesWithThePlainWalk(
          text,
          [&](LineEdits& kept, const std::function<void(const HostsLine&)>& visit) {
            ForEachHostsLineListed(
                text, names, kept,
                [&](const HostsLine& line, uint32_t number) {
                  EXPECT_EQ(line.host.empty() ? HostNameIndex::kNone : names.Find(line.host),
                            number);
                  visit(line);
                },
                [&](uint32_t number) { EXPECT_LT(number, names.size()); }, piece_bytes);
          },
          [&](const HostsLine& line) {
            return !line.host.empty() && names.Find(line.host) != HostNameIndex::kNone;
          });
    }
  }
}

TEST(DefaultHostsText, HasTheWindowsLayoutAndNoEntry) {
  const std::string_view text = DefaultHostsText();
  // Every line ends in CR LF, and no other CR or LF stands in the text.
  std::vector<std::string_view> lines;
  for (size_t start = 0; start < text.size();) {
    const size_t end = text.find("\r\n", start);
    // The stop matters: npos + 2 wraps to 1, and the loop would go round without end.
    ASSERT_NE(std::string_view::npos, end) << "line " << lines.size() << " has no CR LF";
    lines.push_back(text.substr(start, end - start));
    // The search above finds only the pair, so a lone CR or LF would be left inside a line.
    EXPECT_EQ(std::string_view::npos, lines.back().find_first_of("\r\n"));
    start = end + 2;
  }
  ASSERT_EQ(21u, lines.size());
  for (const size_t index : {1u, 3u, 9u, 12u, 14u}) EXPECT_EQ("#", lines[index]);
  EXPECT_EQ("", lines[17]);
  // Both addresses end at column 19 (7 + 12 and 8 + 11), with the name at 24 and the comment at
  // 48.
  EXPECT_EQ("102.54.94.97", lines[15].substr(7, 12));
  EXPECT_EQ("38.25.63.10", lines[16].substr(8, 11));
  for (const size_t index : {15u, 16u}) {
    EXPECT_EQ("     ", lines[index].substr(19, 5));
    EXPECT_NE(' ', lines[index][24]);
    EXPECT_EQ(' ', lines[index][47]);
  }
  EXPECT_EQ("# source server", lines[15].substr(48));
  EXPECT_EQ("# x client host", lines[16].substr(48));
  EXPECT_EQ(27u, lines[19].size());
  EXPECT_EQ(27u, lines[20].size());
  FakeWindows windows;
  WriteDefaultHosts();
  // Read back through the program's own parser, the samples must count as comments and map no
  // host.
  ForEachHostsLine(LoadHostsText(), [](const HostsLine& line) { EXPECT_EQ("", line.host); });
  EXPECT_EQ(text, windows.Hosts());
}

}  // namespace
}  // namespace quarnel
