// Which lines are entries, and their address and first host name, held against the model.
#include <gtest/gtest.h>

#include "files/LineBreaks.h"
#include "hosts/EntryRecognition.h"
#include "model/EntryRecognitionModel.h"
#include "text/Utf.h"

namespace quarnel::test {
namespace {

struct Recognized {
  std::u16string address, host;
  bool operator==(const Recognized&) const = default;
};

// The address and host of `line` by EntryRecognizer (hand-written rules or the patterns), after
// checking that the model agrees.
Recognized RecognizedBytes(const std::u16string& line) {
  const std::string bytes = ToUtf8(line);
  const auto spans = EntryRecognizer().Recognize(bytes);
  const Recognized by_bytes =
      spans ? Recognized{FromUtf8Lenient(spans->address), FromUtf8Lenient(spans->host)}
            : Recognized{};
  const auto entry = ModelRecognizeEntry(line);
  EXPECT_EQ((entry ? Recognized{entry->address, entry->host} : Recognized{}), by_bytes);
  return by_bytes;
}

TEST(EntryRecognition, SplitsAddressAndFirstHost) {
  struct Case {
    const char* why;
    std::u16string line, address, host;
  };
  const Case cases[] = {
      {"space", u"127.0.0.1 localhost", u"127.0.0.1", u"localhost"},
      {"further names and comment", u"127.0.0.1 alpha beta # c", u"127.0.0.1", u"alpha"},
      {"tab", u"0.0.0.0\talpha", u"0.0.0.0", u"alpha"},
      {"indent, tab and comment", u"  127.0.0.1\tlocalhost   # c", u"127.0.0.1", u"localhost"},
      {"ipv6 loopback", u"::1 localhost", u"::1", u"localhost"},
      {"ipv6 link-local", u"fe80::1 router", u"fe80::1", u"router"},
      {"no range test", u"999.999.999.999 x", u"999.999.999.999", u"x"},
      {"colon-separated words", u"a:b name", u"a:b", u"name"},
      {"comment right after the host", u"10.0.0.1 alpha#note", u"10.0.0.1", u"alpha"},
      {"four spaces before", u"    10.0.0.1 alpha", u"10.0.0.1", u"alpha"},
      {"control character inside the host", u"1.2.3.4 a\u0001b", u"1.2.3.4", u"a\u0001b"},
      {"trailing control character trimmed", u"1.2.3.4 ab\u0001", u"1.2.3.4", u"ab"},
      {"non-ASCII host", u"1.2.3.4 b\u00FCcher.example", u"1.2.3.4", u"b\u00FCcher.example"},
      {"host after a line separator inside it", u"1.2.3.4 a\u2028b c", u"1.2.3.4", u"a\u2028b"},
      {"runs of four around the colons, eight between", u"abcd:efgh1234:_x a", u"abcd:efgh1234:_x",
       u"a"},
      {"empty runs", u":: a", u"::", u"a"},
      {"more groups than the hand-written rules take", u"1:2:3:4:5:6:7:8:9:10:11 many",
       u"1:2:3:4:5:6:7:8:9:10:11", u"many"},
      {"separator of blank and FF: the FF starts the host", u"1.2.3.4 \fhost", u"1.2.3.4",
       u"\fhost"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ((Recognized{c.address, c.host}), RecognizedBytes(c.line));
  }
}

TEST(EntryRecognition, NonEntryLinesHaveNoAddressOrHost) {
  const std::u16string lines[] = {
      u"# 127.0.0.1 commented",
      u"#127.0.0.1 commented",
      u"   # indented comment",
      u"",
      u"127.0.0.1",
      u"127.0.0.1    ",
      u"127.0.0.1   # only a comment",
      u"1.2.3 name",
      u"1234.1.1.1 name",
      u"fe80::1%4 name",
      u"::ffff:1.2.3.4 name",
      u"12345:1 name",
      u"1.2.3.4\u00A0name",
      u"1.2.3.4 \u001A",     // a host of control characters alone trims to nothing
      u"1.2.3.4\u000Bname",  // the separator may not end in VT
      u"text 1.2.3.4 name",
      u"abcde:1 name",        // five before the first colon
      u"1:abcde name",        // five after the last
      u"1:abcdefghi:1 name",  // nine between two
      u"1.2.3.4.5 name",
      u"1.2.3.4#c name",
      u"1:2 #name",
      u"\u00E41.2.3.4 name",
      u"1.2.3.4\fname",     // the separator may not end in FF
      u"\u0001 1.2.3.4 a",  // a leading control character is no white space
  };
  for (const std::u16string& line : lines) {
    SCOPED_TRACE(::testing::PrintToString(line));
    EXPECT_EQ(Recognized{}, RecognizedBytes(line));
  }
}

// The hand-written address rules of plain lines and AddressPattern are two spellings of one
// grammar: every short word over the characters that matter, and the edges of every limit.
TEST(EntryRecognition, PlainLinesTakeTheAddressesThatAddressPatternTakes) {
  std::vector<std::string> words;
  std::vector<std::string> last = {""};
  for (int length = 1; length <= 5; ++length) {
    std::vector<std::string> longer;
    for (const std::string& word : last) {
      for (const char* unit : {":", "a", "1", ".", "_"}) longer.push_back(word + unit);
    }
    words.insert(words.end(), longer.begin(), longer.end());
    last = std::move(longer);
  }
  const auto run = [](size_t length) { return std::string(length, 'w'); };
  for (size_t length : {3u, 4u, 5u, 8u, 9u}) {
    words.push_back(run(length) + ":1");
    words.push_back("1:" + run(length));
    words.push_back("1:" + run(length) + ":1");
    words.push_back(std::string(length, '9') + ".1.1.1");
  }
  for (size_t colons : {7u, 8u, 9u, 20u}) {
    std::string word = "a";
    for (size_t i = 0; i < colons; ++i) word += ":a";
    words.push_back(word);
    words.push_back(word + ":abcde");
  }
  for (const char* word : {"1.2.3", "1.2.3.4.5", "fe80::1%4", "::ffff:1.2.3.4", "1..2.3", "1.2.3.",
                           "\xC3\xA4:1", "1:\xC3\xA4"}) {
    words.push_back(word);
  }
  EntryRecognizer recognizer;
  for (const std::string& word : words) {
    SCOPED_TRACE(word);
    const std::u16string text = FromUtf8Lenient(word);
    const auto matched = AddressPattern().Match(text);
    const bool address = matched && matched->size() == text.size();
    EXPECT_EQ(address, recognizer.Recognize(word + " host").has_value());
  }
}

// PlainLineEnd, one look at each byte eight at a time, against LineEnd and HasPlainBytes: on
// texts of up to 24 bytes drawn from line breaks, tabs, other control characters and plain bytes,
// from every start, and on lines at the length where they stop being plain.
TEST(EntryRecognition, PlainLineEndIsLineEndAndHasPlainBytesInOne) {
  uint32_t state = 2027;
  for (int round = 0; round < 20000; ++round) {
    state = state * 1103515245u + 12345u;
    const size_t size = (state >> 16) % 25;
    std::string text;
    for (size_t i = 0; i < size; ++i) {
      state = state * 1103515245u + 12345u;
      text += "\r\n\t\v\x01 a#\x7F\xC3\xA9"[(state >> 16) % 12];
    }
    for (size_t start = 0; start < text.size(); ++start) {
      bool plain = false;
      const size_t end = PlainLineEnd(text, start, plain);
      ASSERT_EQ(LineEnd(text, start), end) << round << " from " << start;
      ASSERT_EQ(HasPlainBytes(std::string_view(text).substr(start, end - start)), plain)
          << round << " from " << start;
    }
  }
  for (const size_t size : {kPlainLineLimit, kPlainLineLimit + 1}) {
    const std::string line(size, 'a');
    bool plain = false;
    EXPECT_EQ(size, PlainLineEnd(line + "\r\n", 0, plain));
    EXPECT_EQ(size <= kPlainLineLimit, plain);
  }
}

// AddressEntryFinder tells a line of plain bytes by its address once for every line: it finds
// exactly the entries that Recognize finds with that address, as the same view, for addresses of
// each kind (dotted, colons, more groups than the hand-written rules take, no address at all).
TEST(AddressEntryFinder, FindsTheEntriesThatRecognizeFindsWithItsAddress) {
  const std::string lines[] = {
      "1.1.1.1 a",
      "  1.1.1.1\ta # c",
      "1.1.1.1",
      "1.1.1.1   ",
      "1.1.1.1 #a",
      "1.1.1.1\t\t#",
      "1.1.1.10 a",
      "11.1.1.1 a",
      "1.1.1.1# a",
      "#1.1.1.1 a",
      "x 1.1.1.1 a",
      "\t::1 h\xC3\xA9",
      "::1",
      "FE80::1 a",
      "fe80::1 a b",
      "1:2:3:4:5:6:7:8:9:10 many",
      "1:2:3:4:5:6:7:8:9:10",
      "1.2.3 a",
      "1.2.3",
      "",
      "   ",
      "1.1.1.1 \xEF\xBF\xBD",
  };
  const std::string addresses[] = {"1.1.1.1", "::1", "fe80::1", "1:2:3:4:5:6:7:8:9:10",
                                   "1.2.3",   "",    "1.1.1.1#"};
  for (const std::string& bytes : lines) {
    ASSERT_TRUE(HasPlainBytes(bytes));
    for (const std::string& address : addresses) {
      SCOPED_TRACE(testing::Message() << bytes << " / " << address);
      const TextBytes text = DecodeTextBytes(bytes);
      const std::string_view line = text.Text();
      const auto entry = EntryRecognizer(text).Recognize(line);
      const std::string_view found = AddressEntryFinder(text, address).Find(line);
      if (entry && entry->address == address) {
        EXPECT_EQ(entry->address.data(), found.data());
        EXPECT_EQ(entry->address.size(), found.size());
      } else {
        EXPECT_TRUE(found.empty());
      }
    }
  }
  // A line of a UTF-16 file that holds an unpaired surrogate is no entry.
  const TextBytes text =
      DecodeTextBytes(std::string("\xFF\xFE"
                                  "1\0.\0"
                                  "1\0.\0"
                                  "1\0.\0"
                                  "1\0 \0"
                                  "\0\xD8",
                                  20));
  ASSERT_EQ(1u, text.unpaired.size());
  EXPECT_TRUE(AddressEntryFinder(text, "1.1.1.1").Find(text.Text()).empty());
}

TEST(SameHostName, FoldsAsciiLettersOnly) {
  struct Case {
    std::u16string first, second;
    bool same;
  };
  const Case cases[] = {
      {u"ALPHA.example", u"alpha.EXAMPLE", true},
      {u"", u"", true},
      {u"\u00C4rger", u"\u00E4rger", false},
      {u"alpha", u"alpha.", false},
      {u"@", u"`", false},  // neighbours of the letters stay apart
      {u"[", u"{", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.first + u" | " + c.second));
    EXPECT_EQ(c.same, SameHostName(ToUtf8(c.first), ToUtf8(c.second)));
    EXPECT_EQ(c.same, ModelSameHostName(c.first, c.second));
    EXPECT_EQ(c.same, ModelFoldHostName(c.first) == ModelFoldHostName(c.second));
  }
}

}  // namespace
}  // namespace quarnel::test
