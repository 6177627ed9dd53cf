// SingleEntryEdits.cpp: AddEntry and RemoveEntry.
#include "hosts/SingleEntryEdits.h"

#include "files/FileBytes.h"
#include "hosts/HostsText.h"
#include "text/Utf.h"

namespace quarnel {

void AddEntry(const std::u16string& address, const std::u16string& host) {
  HostsFileTarget target;
  AddEntry(address, host, target);
}

void AddEntry(const std::u16string& address, const std::u16string& host, EditTarget& target) {
  // Converted once, ahead of the edit, since the walk may write these bytes in place of an entry
  // or after the last line.
  const std::string address_bytes = ToUtf8(address);
  const HostArgument host_argument(host);
  target.EditHostsFile(HostsMissing::kDefaultText, [&](const TextBytes& hosts, HostsBefore before) {
    // The edit keeps a protected HOSTS file protected: the new file carries its whole set.
    LineEdits& output = target.Begin(hosts, before, ProtectedTarget::kReplaceKeepingAttributes);
    // Declared inside the callback, so each run of it starts with no entry placed.
    bool placed = false;
    ForEachHostsLineHolding(hosts, host_argument, output, [&](const HostsLine& line) {
      if (!IsEntryOf(line, host_argument)) {
        output.Keep(line.text);
      } else if (!placed) {
        output.Replace(line.text, {address_bytes, " ", host_argument.Bytes()});
        placed = true;
      } else {
        output.Drop(line.text);
      }
    });
    // Must follow the walk, since only then is it certain that no line took the new entry.
    if (!placed) output.Add({address_bytes, " ", host_argument.Bytes()});
    target.Finish();
  });
}

void RemoveEntry(const std::u16string& host) {
  HostsFileTarget target;
  RemoveEntry(host, target);
}

void RemoveEntry(const std::u16string& host, EditTarget& target) {
  const HostArgument host_argument(host);
  target.EditHostsFile(HostsMissing::kRaise, [&](const TextBytes& hosts, HostsBefore before) {
    // The edit keeps a protected HOSTS file protected: the new file carries its whole set.
    LineEdits& output = target.Begin(hosts, before, ProtectedTarget::kReplaceKeepingAttributes);
    ForEachHostsLineHolding(hosts, host_argument, output, [&](const HostsLine& line) {
      if (IsEntryOf(line, host_argument)) {
        output.Drop(line.text);
      } else {
        output.Keep(line.text);
      }
    });
    target.Finish();
  });
}

}  // namespace quarnel
