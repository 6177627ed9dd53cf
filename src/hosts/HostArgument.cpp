// HostArgument.cpp: an argument's bytes, and whether a line can hold them.
#include "hosts/HostArgument.h"

#include "text/Utf.h"

namespace quarnel {

HostArgument::HostArgument(std::u16string_view argument)
    : bytes_(ToUtf8(argument)), can_match_(IsWellFormedUtf16(argument)) {}

}  // namespace quarnel
