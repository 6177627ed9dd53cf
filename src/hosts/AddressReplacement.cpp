// AddressReplacement.cpp: ReplaceAddress.
#include "hosts/AddressReplacement.h"

#include "hosts/HostsText.h"
#include "text/Utf.h"

namespace quarnel {

void ReplaceAddress(const std::u16string& old_address, const std::u16string& new_address) {
  HostsFileTarget target;
  ReplaceAddress(old_address, new_address, target);
}

void ReplaceAddress(const std::u16string& old_address, const std::u16string& new_address,
                    EditTarget& target) {
  const HostArgument old_argument(old_address);
  const std::string new_bytes = ToUtf8(new_address);
  target.EditHostsFile(HostsMissing::kRaise, [&](const TextBytes& hosts, HostsBefore before) {
    // A protected HOSTS file is not this command's to replace.
    LineEdits& output = target.Begin(hosts, before, ProtectedTarget::kRefuse);
    // A line of plain bytes is an entry of the old address only where its first word is it.
    const auto may_hold = [&](std::string_view line) {
      return old_argument.MatchesExactly(FirstWordOfPlainLine(line));
    };
    ForEachHostsLineWanted(hosts, may_hold, output, [&](const HostsLine& line) {
      // Non-entry lines have an empty address, which no old address may stand for.
      if (line.address.empty() || !old_argument.MatchesExactly(line.address)) {
        output.Keep(line.text);
        return;
      }
      const auto address_begin = static_cast<size_t>(line.address.data() - line.text.data());
      output.Replace(line.text, {line.text.substr(0, address_begin), new_bytes,
                                 line.text.substr(address_begin + line.address.size())});
    });
    target.Finish();
  });
}

}  // namespace quarnel
