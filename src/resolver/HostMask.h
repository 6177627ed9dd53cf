// HostMask.h: host names matched against a mask with Windows wildcards.
#pragma once

#include <string_view>

namespace quarnel {

// Whether the UTF-8 host name `name` matches the UTF-8 `mask`: "*" stands for any run of
// characters (none included), "?" for exactly one character, and every other character for
// itself, a to z and A to Z alike (as SameHostName compares). Time grows with the product of
// the two lengths at worst, never exponentially.
bool MatchesHostMask(std::string_view name, std::string_view mask);

// The longest run of `mask` without "*" or "?" (the first of equal length; empty when there is
// none): every name that matches the mask holds it, a to z and A to Z alike.
std::string_view LongestLiteral(std::string_view mask);

}  // namespace quarnel
