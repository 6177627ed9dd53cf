// IpAddress.h: IPv4 and IPv6 addresses read strictly from their text forms.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace quarnel {

enum class AddressFamily { kIpv4, kIpv6 };

// An address's family and value: an IPv4 address in the first four bytes, the rest zero.
struct IpAddress {
  AddressFamily family = AddressFamily::kIpv4;
  std::array<uint8_t, 16> bytes{};

  bool operator==(const IpAddress&) const = default;
};

// `text` as an address when all of it is one. IPv4: four decimal parts of one to three digits,
// each at most 255, separated by dots (a leading zero changes nothing: "010" is ten). IPv6: the
// text forms of RFC 4291, eight colon-separated groups of one to four hexadecimal digits in any
// case, where one "::" stands for one or more groups of zeros and the last two groups may be
// written as an IPv4 address as above. No zone index ("%4"), brackets or prefix length; no
// blank anywhere. Nothing when `text` is no such address.
std::optional<IpAddress> ParseIpAddress(std::string_view text);

}  // namespace quarnel
