// IpAddress.cpp: the IPv4 and IPv6 text forms.
#include "hosts/IpAddress.h"

#include <algorithm>
#include <cstddef>

namespace quarnel {
namespace {

bool IsDigit(char byte) { return byte >= '0' && byte <= '9'; }

// The value of the hexadecimal digit `byte`, or -1.
int HexValue(char byte) {
  if (IsDigit(byte)) return byte - '0';
  if (byte >= 'a' && byte <= 'f') return byte - 'a' + 10;
  if (byte >= 'A' && byte <= 'F') return byte - 'A' + 10;
  return -1;
}

// The four bytes of the dotted IPv4 address `text`, into `out`.
bool ParseIpv4(std::string_view text, uint8_t* out) {
  size_t pos = 0;
  for (int part = 0; part < 4; ++part) {
    if (part > 0) {
      if (pos == text.size() || text[pos] != '.') return false;
      ++pos;
    }
    unsigned value = 0;
    const size_t start = pos;
    while (pos < text.size() && pos - start < 3 && IsDigit(text[pos])) {
      value = value * 10 + static_cast<unsigned>(text[pos] - '0');
      ++pos;
    }
    if (pos == start || value > 255) return false;
    out[part] = static_cast<uint8_t>(value);
  }
  return pos == text.size();
}

// Up to eight 16-bit groups of an IPv6 address.
struct Groups {
  std::array<uint16_t, 8> values{};
  size_t size = 0;

  bool Add(unsigned value) {
    if (size == values.size()) return false;
    values[size++] = static_cast<uint16_t>(value);
    return true;
  }
};

// The groups of `part`, a stretch of an IPv6 address without "::" (empty: no group), added to
// `groups`; `last` says that it ends the address, where an IPv4 address may stand for the last
// two groups.
bool ParseGroups(std::string_view part, bool last, Groups& groups) {
  if (part.empty()) return true;
  size_t start = 0;
  for (;;) {
    const size_t colon = part.find(':', start);
    const bool final_group = colon == std::string_view::npos;
    const std::string_view group =
        part.substr(start, final_group ? part.size() - start : colon - start);
    if (last && final_group && group.find('.') != std::string_view::npos) {
      uint8_t ipv4[4];
      const auto pair = [&](int high) {
        return static_cast<unsigned>(ipv4[high]) << 8 | static_cast<unsigned>(ipv4[high + 1]);
      };
      return ParseIpv4(group, ipv4) && groups.Add(pair(0)) && groups.Add(pair(2));
    }
    if (group.empty() || group.size() > 4) return false;
    unsigned value = 0;
    for (char byte : group) {
      const int digit = HexValue(byte);
      if (digit < 0) return false;
      value = value * 16 + static_cast<unsigned>(digit);
    }
    if (!groups.Add(value)) return false;
    if (final_group) return true;
    start = colon + 1;
  }
}

bool ParseIpv6(std::string_view text, uint8_t* out) {
  const size_t gap = text.find("::");
  Groups head, tail;
  if (gap == std::string_view::npos) {
    if (!ParseGroups(text, true, head) || head.size != 8) return false;
  } else if (!ParseGroups(text.substr(0, gap), false, head) ||
             !ParseGroups(text.substr(gap + 2), true, tail) || head.size + tail.size > 7) {
    // A second "::" or a third colon in a row leaves an empty group after the first "::".
    return false;
  }
  // The groups that "::" stands for are the zeros between the head and the tail.
  std::array<uint16_t, 8> groups{};
  std::copy_n(head.values.begin(), head.size, groups.begin());
  std::copy_n(tail.values.begin(), tail.size, groups.end() - static_cast<ptrdiff_t>(tail.size));
  for (size_t i = 0; i < 8; ++i) {
    out[2 * i] = static_cast<uint8_t>(groups[i] >> 8);
    out[2 * i + 1] = static_cast<uint8_t>(groups[i] & 0xFF);
  }
  return true;
}

}  // namespace

std::optional<IpAddress> ParseIpAddress(std::string_view text) {
  IpAddress address;
  if (text.find(':') == std::string_view::npos) {
    if (!ParseIpv4(text, address.bytes.data())) return std::nullopt;
    return address;
  }
  address.family = AddressFamily::kIpv6;
  if (!ParseIpv6(text, address.bytes.data())) return std::nullopt;
  return address;
}

}  // namespace quarnel
