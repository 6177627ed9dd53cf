// AddressReplacement.cpp: ReplaceAddress.
#include "hosts/AddressReplacement.h"

#include "hosts/HostsPath.h"
#include "hosts/HostsText.h"
#include "hosts/TextOutput.h"
#include "text/Utf.h"

namespace quarnel {

void ReplaceAddress(const std::u16string& old_address, const std::u16string& new_address) {
  TextBytes hosts = LoadHostsText();
  const std::string old_bytes = ToUtf8(old_address), new_bytes = ToUtf8(new_address);
  // No line of the file holds an unpaired surrogate, so such an argument matches nothing.
  const bool old_well_formed = IsWellFormedUtf16(old_address);
  // A protected HOSTS file is not this command's to replace.
  TextOutput output(hosts, HostsPath(), ProtectedTarget::kRefuse, hosts.Raw());
  ForEachHostsLine(hosts, [&](const HostsLine& line) {
    // Non-entry lines have an empty address, which no old address may stand for.
    if (line.address.empty() || !old_well_formed || line.address != old_bytes) {
      output.Keep(line.text);
      return;
    }
    const auto address_begin = static_cast<size_t>(line.address.data() - line.text.data());
    output.Replace(line.text, {line.text.substr(0, address_begin), new_bytes,
                               line.text.substr(address_begin + line.address.size())});
  });
  output.Finish();
}

}  // namespace quarnel
