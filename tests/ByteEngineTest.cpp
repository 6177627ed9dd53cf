// The byte engine (one UTF-8 buffer, hand-written rules for plain lines, a name index) against the
// row-by-row model on UTF-16 lines, on generated files of every shape.
#include <gtest/gtest.h>

#include <random>

#include "FakeWindows.h"
#include "hosts/AddressReplacement.h"
#include "hosts/EntryFileEdits.h"
#include "hosts/EntryToggles.h"
#include "hosts/SingleEntryEdits.h"
#include "maintenance/BackupRestore.h"
#include "model/RowByRowModel.h"
#include "text/Utf.h"

namespace quarnel::test {
namespace {

class ShapeGenerator {
 public:
  explicit ShapeGenerator(uint32_t seed) : random_(seed) {}

  template <typename Items>
  auto Pick(const Items& items) {
    return items[std::uniform_int_distribution<size_t>(0, std::size(items) - 1)(random_)];
  }
  bool OneIn(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_) == 0; }

  std::u16string Address() {
    static const char16_t* const kAddresses[] = {
        u"0.0.0.0",
        u"1.1.1.1",
        u"127.0.0.1",
        u"::1",
        u"FE80::1",
        u"fe80::1",
        u"1:2:3:4:5:6:7:8:9:a",  // more groups than the hand-written rules take
        u"abcd:efgh1234:_x",
        u"a_b:1",
        u"1.2.3",
        u"abcde:1",
        u"1:abcdefghi:1",
        u"::ffff:1.2.3.4",
        u"#1.1.1.1",
        u"1.1.1.1#"};
    return Pick(kAddresses);
  }
  std::u16string Name() {
    static const char16_t* const kNames[] = {
        u"a",          u"A",        u"ads.example", u"ADS.Example", u"\u00E4rger",
        u"\u00C4rger", u"b\u2028c", u"x\u0085y",    u"n\u0001",     u"\U0001F600",
        u"\u00A0a",    u"a\u00A0",  u"t#c",         u"\u0001",      u"a_b"};
    return Pick(kNames);
  }
  std::u16string Blank() {
    static const char16_t* const kBlanks[] = {u" ",   u"\t", u" \t ",   u"\v",      u" \f",
                                              u"\f ", u"  ", u"\u00A0", u"\u0001 ", u" \u001F"};
    return OneIn(3) ? Pick(kBlanks) : u" ";
  }

  // A line of some shape; `lone` allows an unpaired surrogate.
  std::u16string Line(bool lone) {
    std::u16string line;
    switch (std::uniform_int_distribution<int>(0, 7)(random_)) {
      case 0:
        return u"";
      case 1:
        return u"# " + Address() + u" " + Name();
      case 2:
        return Name();
      default:
        break;
    }
    if (OneIn(3)) line += Pick(std::array<const char16_t*, 4>{u" ", u"\t", u"  \t", u"\v"});
    line += Address() + Blank() + Name();
    for (int more = std::uniform_int_distribution<int>(0, 2)(random_); more > 0; --more) {
      line += Blank() + Name();
    }
    if (OneIn(3)) line += Blank() + u"# comment \u00E9";
    if (OneIn(6)) line += u"\u0001";
    if (lone && OneIn(5)) line.insert(line.size() / 2, 1, OneIn(2) ? u'\xD800' : u'\xDC00');
    return line;
  }

  // A whole file in one of the encodings with mixed line breaks.
  std::string File(int lines) {
    const int encoding = std::uniform_int_distribution<int>(0, 3)(random_);
    const bool utf16 = encoding >= 2;
    std::u16string text;
    for (int i = 0; i < lines; ++i) {
      text += Line(utf16);
      if (i + 1 < lines || !OneIn(3)) {
        text += Pick(std::array<const char16_t*, 4>{u"\r\n", u"\n", u"\r", u"\r\n"});
      }
    }
    switch (encoding) {
      case 0:
        return ToUtf8(text);
      case 1:
        return "\xEF\xBB\xBF" + ToUtf8(text);
      default: {
        const bool little = encoding == 2;
        std::string bytes = little ? "\xFF\xFE" : "\xFE\xFF";
        for (char16_t unit : text) {
          const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
          bytes += little ? std::string{low, high} : std::string{high, low};
        }
        return bytes;
      }
    }
  }

 private:
  std::mt19937 random_;
};

// The HOSTS bytes after `operation`, or its error report.
std::string After(const std::string& hosts, const std::string& entry_file,
                  const std::function<void()>& operation) {
  FakeWindows fake;
  fake.SetHosts(hosts);
  fake.SetEntryFile(entry_file);
  const std::string report = ReportOf(operation);
  return report == "<no error>" ? fake.Hosts() : report;
}

TEST(ByteEngine, GivesTheRowByRowResultsOnFilesOfEveryShape) {
  ShapeGenerator generate(20261216);
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::string hosts = generate.File(14);
    const std::string entry_file = generate.File(8);
    const std::u16string address = generate.Address(), other = generate.Address();
    const std::u16string host = generate.Name();
    SCOPED_TRACE("HOSTS: " + ::testing::PrintToString(hosts));
    SCOPED_TRACE("entry file: " + ::testing::PrintToString(entry_file));
    SCOPED_TRACE("arguments: " + ToUtf8(address) + " | " + ToUtf8(other) + " | " + ToUtf8(host));
    ASSERT_EQ(ModelAdd(hosts, address, host),
              After(hosts, entry_file, [&] { AddEntry(address, host); }));
    ASSERT_EQ(ModelRemove(hosts, host), After(hosts, entry_file, [&] { RemoveEntry(host); }));
    ASSERT_EQ(ModelReplaceAddress(hosts, address, other),
              After(hosts, entry_file, [&] { ReplaceAddress(address, other); }));
    ASSERT_EQ(ModelAddFromFile(hosts, entry_file),
              After(hosts, entry_file, [&] { AddEntriesFromFile(kFakeEntryFilePath); }));
    ASSERT_EQ(ModelRemoveFromFile(hosts, entry_file),
              After(hosts, entry_file, [&] { RemoveEntriesFromFile(kFakeEntryFilePath); }));
    ASSERT_EQ(ModelTextCopy(entry_file),
              After(hosts, entry_file, [&] { RestoreHosts(kFakeEntryFilePath); }));
  }
}

TEST(ByteEngine, ArgumentsWithAnUnpairedSurrogateMatchNoLine) {
  // The file's U+FFFD is what such an argument would be written as.
  const std::string hosts = "1.1.1.1 a\xEF\xBF\xBD\r\n";
  EXPECT_EQ(hosts + "0.0.0.0 a\xEF\xBF\xBD\r\n",
            After(hosts, "", [] { AddEntry(u"0.0.0.0", u"a\xD800"); }));
  EXPECT_EQ(hosts, After(hosts, "", [] { RemoveEntry(u"a\xDC00"); }));
  EXPECT_EQ(hosts, After(hosts, "", [] { DisableEntry(u"a\xDC00"); }));
  const std::string disabled = "# " + hosts;
  EXPECT_EQ(disabled, After(disabled, "", [] { EnableEntry(u"a\xD800"); }));
}

}  // namespace
}  // namespace quarnel::test
