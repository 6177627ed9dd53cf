// Entry recognition: any line is recognized or not without a fault; an entry has an address and
// a first host name that both stand in the line, and the host holds no "#".
#include <cstdlib>

#include "FuzzInput.h"
#include "hosts/EntryRecognition.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quarnel;
  const std::u16string line =
      fuzz::CodeUnits(std::string_view(reinterpret_cast<const char*>(data), size));
  const auto entry = RecognizeEntry(line);
  if (!entry) return 0;
  if (entry->address.empty() || entry->host.empty()) std::abort();
  if (line.find(entry->address) == std::u16string::npos) std::abort();
  if (line.find(entry->host) == std::u16string::npos) std::abort();
  if (entry->host.find(u'#') != std::u16string::npos) std::abort();
  if (FoldHostName(entry->host).size() != entry->host.size()) std::abort();
  if (!SameHostName(entry->host, FoldHostName(entry->host))) std::abort();
  return 0;
}
