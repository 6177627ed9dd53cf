// The address and host checks that decide whether a command row matches at all.
#include <gtest/gtest.h>

#include "cli/AddressCheck.h"
#include "cli/CommandTable.h"
#include "text/Utf.h"

namespace quarnel {
namespace {

// Every line break that the patterns' newline convention recognizes, CR LF included.
const std::vector<std::u16string> kLineBreaks = {u"\n", u"\r",     u"\r\n",   u"\v",
                                                 u"\f", u"\u0085", u"\u2028", u"\u2029"};

TEST(IsAddress, AcceptsBothFormsAsAWhole) {
  struct Case {
    const char* why;
    std::u16string argument;
    bool address;
  };
  const Case cases[] = {
      {"dotted", u"0.0.0.0", true},
      {"no range check", u"999.999.999.999", true},
      {"ipv6 loopback", u"::1", true},
      {"ipv6 groups", u"fe80::1", true},
      {"word characters in groups", u"abcd:efgh", true},
      {"colons alone", u"::", true},
      {"eight groups", u"1:2:3:4:5:6:7:8", true},
      {"three dotted groups", u"1.2.3", false},
      {"five dotted groups", u"1.2.3.4.5", false},
      {"zone index", u"fe80::1%4", false},
      {"mixed forms", u"::ffff:1.2.3.4", false},
      {"empty", u"", false},
      {"leading blank", u" 1.2.3.4", false},
      {"trailing blank", u"1.2.3.4 ", false},
      {"five characters in a group", u"abcde::1", false},
      {"four digits in a dotted group", u"1.2.3.1234", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(c.address, IsAddress(c.argument));
  }
}

TEST(IsAddress, RefusesEveryLineBreakAnywhere) {
  for (const std::u16string& line_break : kLineBreaks) {
    // Both forms are tried with every break, so neither can accept one that the other refuses.
    for (const std::u16string address : {u"9.9.9.9", u"::1"}) {
      SCOPED_TRACE(ToUtf8(address + u" + break " + line_break));
      // The end anchor alone would let the first of these through.
      EXPECT_FALSE(IsAddress(address + line_break));
      EXPECT_FALSE(IsAddress(line_break + address));
      // Either side of the break is an address by itself, so a check that matched line by line
      // would accept this.
      EXPECT_FALSE(IsAddress(address + line_break + address));
      // Covers a check that forgives just one break at the end.
      EXPECT_FALSE(IsAddress(address + line_break + line_break));
    }
  }
}

// A host is held to a looser rule than an address: only CR and LF are refused, since either would
// start a new line in the HOSTS file. Vertical tab, form feed, U+0085 and U+2028 pass here
// although IsAddress refuses them.
TEST(IsHostArgument, RefusesCrAndLfButAllowsBlanksAndHash) {
  for (const std::u16string host : {u"x.example", u"name with blank", u"#comment", u"a\tb",
                                    u"a\vb\f", u"a\u2028b", u"a\u0085b"}) {
    EXPECT_TRUE(IsHostArgument(host)) << ToUtf8(host);
  }
  // The first value shows what is at stake: written as it is, it would add a second line that maps
  // another name to 6.6.6.6.
  for (const std::u16string host : {u"x\r\n6.6.6.6 bank.example", u"x\n", u"x\r", u"\nx"}) {
    EXPECT_FALSE(IsHostArgument(host)) << ToUtf8(host);
  }
}

// The checks act while the row is being looked up, so a bad argument gives no command at all, not
// a command that fails later. Each command line has a break in just one argument, which makes that
// argument the sole reason for the refusal.
TEST(FindCommand, HostAndAddressArgumentsWithLineBreaksMatchNoRow) {
  const std::vector<Arguments> refused = {
      {u"q", u"/a", u"0.0.0.0", u"x.example\r\n6.6.6.6 bank.example"},
      {u"q", u"/a", u"0.0.0.0", u"x.example\n"},
      {u"q", u"/a", u"0.0.0.0\n", u"x.example"},
      {u"q", u"/a", u"0.0.0.0\u2028", u"x.example"},
      {u"q", u"/r", u"x.example\r"},
      {u"q", u"/rip", u"127.0.0.1", u"9.9.9.9\n"},
      {u"q", u"/rip", u"127.0.0.1\r\n", u"9.9.9.9"},
      {u"q", u"/rip", u"::1", u"::2\u2029"},
  };
  for (size_t i = 0; i < refused.size(); ++i) {
    EXPECT_EQ(nullptr, FindCommand(refused[i])) << "command line " << i;
  }
  // The same switches with the same number of arguments do find a row, so the refusals above for
  // /a and /r come from the line breaks. Blanks and # in a host are no obstacle.
  EXPECT_NE(nullptr, FindCommand({u"q", u"/a", u"0.0.0.0", u"name with # and blank"}));
  EXPECT_NE(nullptr, FindCommand({u"q", u"/r", u"name with # and blank"}));
}

}  // namespace
}  // namespace quarnel
