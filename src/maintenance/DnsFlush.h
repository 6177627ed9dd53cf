// DnsFlush.h: flushing the system's DNS resolver cache.
#pragma once

namespace quarnel {

// Starts "ipconfig.exe /flushdns" from the system directory, hidden, and pauses 500 ms to give
// it a head start; it is not waited for beyond that. Raises nothing: a command that cannot be
// started goes unnoticed.
void FlushDnsCache();

}  // namespace quarnel
