// WindowsErrorTexts.h: Windows' own English words for the error codes that the emulation produces.
#pragma once

#include <cstdint>
#include <string>

namespace quarnel {

// The message Windows gives for the error `code`, ended by CR LF as the system ends it; "System
// error <code>." for a code outside the table. Used where no system words them (the POSIX layer
// and the fake).
std::u16string WindowsErrorText(uint32_t code);

}  // namespace quarnel
