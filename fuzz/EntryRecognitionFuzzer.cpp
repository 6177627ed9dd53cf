// Entry recognition: any line is recognized or not without a fault; an entry has an address and
// a first host name that both stand in the line, and the host holds no "#".
#include <cstdlib>

#include "FuzzInput.h"
#include "model/EntryRecognitionModel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quarnel::test;
  const std::u16string line =
      fuzz::CodeUnits(std::string_view(reinterpret_cast<const char*>(data), size));
  const auto entry = ModelRecognizeEntry(line);
  if (!entry) return 0;
  if (entry->address.empty() || entry->host.empty()) std::abort();
  if (line.find(entry->address) == std::u16string::npos) std::abort();
  if (line.find(entry->host) == std::u16string::npos) std::abort();
  if (entry->host.find(u'#') != std::u16string::npos) std::abort();
  if (ModelFoldHostName(entry->host).size() != entry->host.size()) std::abort();
  if (!ModelSameHostName(entry->host, ModelFoldHostName(entry->host))) std::abort();
  return 0;
}
