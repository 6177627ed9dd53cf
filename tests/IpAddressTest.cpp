// The address forms that the resolver reads: one table, run natively and under Wine.
#include <gtest/gtest.h>

#include "hosts/IpAddress.h"

namespace quarnel {
namespace {

TEST(ParseIpAddress, TakesTheIpv4AndIpv6TextFormsAndNothingElse) {
  struct Case {
    const char* text;
    bool valid;
    AddressFamily family;
  };
  constexpr auto v4 = AddressFamily::kIpv4;
  constexpr auto v6 = AddressFamily::kIpv6;
  const Case cases[] = {
      {"0.0.0.0", true, v4},
      {"127.0.0.1", true, v4},
      {"255.255.255.255", true, v4},
      {"010.001.0.00", true, v4},  // leading zeros are decimal digits like the others
      {"999.1.1.1", false, v4},    // passes the program's address pattern
      {"256.0.0.1", false, v4},
      {"1.2.3.256", false, v4},
      {"1.2.3", false, v4},
      {"1.2.3.4.5", false, v4},
      {"1..3.4", false, v4},
      {"1.2.3.4.", false, v4},
      {".1.2.3.4", false, v4},
      {"0001.2.3.4", false, v4},
      {"1.2.3.4 ", false, v4},
      {"1.2.3.x", false, v4},
      {"+1.2.3.4", false, v4},
      {"", false, v4},
      {"::", true, v6},
      {"::1", true, v6},
      {"1::", true, v6},
      {"fe80::1", true, v6},
      {"FE80::ABCD:ef01", true, v6},
      {"1:2:3:4:5:6:7:8", true, v6},
      {"1:2:3:4:5:6::8", true, v6},  // "::" for one group of zeros
      {"::2:3:4:5:6:7:8", true, v6},
      {"1:2:3:4:5:6:7::", true, v6},
      {"::ffff:1.2.3.4", true, v6},  // an IPv4 tail for the last two groups
      {"1:2:3:4:5:6:1.2.3.4", true, v6},
      {"::1.2.3.4", true, v6},
      {"1:2:3:4:5:6:7:8:9", false, v6},
      {"1:2:3:4:5:6:7", false, v6},
      {"1::2:3:4:5:6:7:8", false, v6},  // "::" stands for at least one group
      {"1::2::3", false, v6},
      {":::1", false, v6},
      {":1:2:3:4:5:6:7", false, v6},
      {"1:2:3:4:5:6:7:", false, v6},
      {"12345::1", false, v6},
      {"g::1", false, v6},
      {"a:b", false, v6},  // passes the program's address pattern
      {"_::1", false, v6},
      {"fe80::1%4", false, v6},  // no zone index
      {"[::1]", false, v6},
      {"::1/128", false, v6},
      {"1.2.3.4::", false, v6},  // an IPv4 part only at the end
      {"1:2:3:4:5:6:7:1.2.3.4", false, v6},
      {"::ffff:1.2.3", false, v6},
      {"::ffff:999.2.3.4", false, v6},
      {"1:2:3:4:5:6:1.2.3.4:7", false, v6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<IpAddress> address = ParseIpAddress(c.text);
    ASSERT_EQ(c.valid, address.has_value());
    if (address) {
      EXPECT_EQ(c.family, address->family);
    }
  }
}

TEST(ParseIpAddress, EqualAddressesInOtherFormsHaveOneValue) {
  struct Case {
    const char* first;
    const char* second;
    bool equal;
  };
  const Case cases[] = {
      {"::1", "0:0:0:0:0:0:0:1", true},
      {"FE80::A", "fe80:0::000a", true},
      {"::ffff:1.2.3.4", "::ffff:102:304", true},
      {"010.0.0.1", "10.0.0.1", true},
      {"1:2::", "1:2:0:0:0:0:0:0", true},
      {"::1", "1::", false},
      {"0.0.0.1", "::1", false},  // other families
      {"1.2.3.4", "4.3.2.1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " " + c.second);
    EXPECT_EQ(c.equal, ParseIpAddress(c.first) == ParseIpAddress(c.second));
  }
  const IpAddress loopback = *ParseIpAddress("127.0.0.1");
  EXPECT_EQ((std::array<uint8_t, 16>{127, 0, 0, 1}), loopback.bytes);
  const IpAddress mapped = *ParseIpAddress("::ffff:192.168.0.1");
  EXPECT_EQ((std::array<uint8_t, 16>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 192, 168, 0, 1}),
            mapped.bytes);
}

}  // namespace
}  // namespace quarnel
