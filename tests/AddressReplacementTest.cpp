// ReplaceAddress against FakePlatform, whole files compared.
#include <gtest/gtest.h>

#include "FakeWindows.h"
#include "hosts/AddressReplacement.h"

namespace quarnel::test {
namespace {

// Runs ReplaceAddress on whole HOSTS files and compares the resulting bytes, so that text around
// an address is checked as closely as the address itself. Each case writes its file into a new
// fake, makes one call and reads the file back. The expected texts show that only the first field
// of a line is matched, by exact spelling, and that rewriting ends every line in CR LF, turns a
// lone CR into a line break and drops a byte-order mark.
TEST(ReplaceAddress, RewritesEveryEntryOfTheExactAddressInPlace) {
  struct Case {
    const char* why;
    std::string hosts;
    std::u16string old_address, new_address;
    std::string expected;
  };
  const Case cases[] = {
      {"several lines keep their places and names", "1.1.1.1 a\n10.0.0.1 b\n1.1.1.1 C\n",
       u"1.1.1.1", u"0.0.0.0", "0.0.0.0 a\r\n10.0.0.1 b\r\n0.0.0.0 C\r\n"},
      {"indent, separator, further names and comment stay", "  1.1.1.1\ta b # c\n", u"1.1.1.1",
       u"0.0.0.0", "  0.0.0.0\ta b # c\r\n"},
      {"a longer address, names like the address stay", " 1.1.1.1 1.1.1.1 x\r\n", u"1.1.1.1",
       u"fe80::10:20", " fe80::10:20 1.1.1.1 x\r\n"},
      {"non-ASCII and control characters after the address stay",
       "\t1.1.1.1 \xC3\xA4\x01b\x0B#\xE2\x80\xA8\n", u"1.1.1.1", u"::1",
       "\t::1 \xC3\xA4\x01b\x0B#\xE2\x80\xA8\r\n"},
      {"addresses compare in their letter case", "FE80::1 a\nfe80::1 b\n", u"fe80::1", u"::1",
       "FE80::1 a\r\n::1 b\r\n"},
      {"no other way of writing an address counts", "01.1.1.1 a\n", u"1.1.1.1", u"0.0.0.0",
       "01.1.1.1 a\r\n"},
      {"commented-out lines stay", "# 1.1.1.1 a\n#1.1.1.1 b\n", u"1.1.1.1", u"0.0.0.0",
       "# 1.1.1.1 a\r\n#1.1.1.1 b\r\n"},
      {"a host named like the address stays", "0.0.0.0 1.1.1.1\n", u"1.1.1.1", u"2.2.2.2",
       "0.0.0.0 1.1.1.1\r\n"},
      {"equal addresses leave the line as it was", "  1.1.1.1  A  b # c\n", u"1.1.1.1", u"1.1.1.1",
       "  1.1.1.1  A  b # c\r\n"},
      {"rows that become equal all stay", "1.1.1.1 a\n2.2.2.2 a\n", u"2.2.2.2", u"1.1.1.1",
       "1.1.1.1 a\r\n1.1.1.1 a\r\n"},
      {"new address in the argument's letters", "1.1.1.1 Ads\n", u"1.1.1.1", u"FE80::A",
       "FE80::A Ads\r\n"},
      {"no match rewrites every line unchanged", "\xEF\xBB\xBF# c\r\n2.2.2.2 a\rb\n", u"1.1.1.1",
       u"0.0.0.0", "# c\r\n2.2.2.2 a\r\nb\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Made inside the loop so that no file carries over from the case before. It has to exist
    // before ReplaceAddress runs, which is given no path or platform.
    FakeWindows fake;
    fake.SetHosts(c.hosts);
    ReplaceAddress(c.old_address, c.new_address);
    EXPECT_EQ(c.expected, fake.Hosts());
  }
}

// The class at the start of each message tells which step failed: EFOpenError for the missing
// file, EFCreateError for the one that can't be written. Both halves then look at the file, since
// a correct message alone would not show that it was left untouched.
TEST(ReplaceAddress, FailuresLeaveTheHostsFileAsItWas) {
  {
    SCOPED_TRACE("missing HOSTS file is not created");
    FakeWindows fake;
    EXPECT_EQ(
        "EFOpenError: Cannot open file \"C:\\Windows\\System32\\drivers\\etc\\hosts\". The "
        "system cannot find the file specified",
        ReportOf([] { ReplaceAddress(u"1.1.1.1", u"0.0.0.0"); }));
    // This text is what the fake returns when there is no HOSTS file, as distinct from an empty
    // one.
    EXPECT_EQ("<missing>", fake.Hosts());
  }
  {
    SCOPED_TRACE("read-only HOSTS file");
    FakeWindows fake;
    fake.SetHosts("1.1.1.1 a\n", kAttributeReadOnly);
    EXPECT_EQ(
        "EFCreateError: Cannot create file \"C:\\Windows\\System32\\drivers\\etc\\hosts\". "
        "Access is denied",
        ReportOf([] { ReplaceAddress(u"1.1.1.1", u"0.0.0.0"); }));
    // The bare LF matters as much as the address: a rewrite that matched nothing would still have
    // turned it into CR LF.
    EXPECT_EQ("1.1.1.1 a\n", fake.Hosts());
  }
}

}  // namespace
}  // namespace quarnel::test
