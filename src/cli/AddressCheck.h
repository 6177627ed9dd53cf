// AddressCheck.h: the checks of address and host arguments before a command row matches.
#pragma once

#include <string>
#include <string_view>

namespace quarnel {

// Whether `argument` is, as a whole, an address by AddressPattern: colon-separated groups of up
// to four word characters or four dotted groups of one to three digits. No range is checked. An
// argument that the pattern accepts only with a line break after it fails.
bool IsAddress(const std::u16string& argument);

// Whether `argument` can stand as a host name in one HOSTS line: it holds no CR and no LF, the
// two characters that break lines when the file is read. Blanks and "#" are allowed.
bool IsHostArgument(std::u16string_view argument);

}  // namespace quarnel
