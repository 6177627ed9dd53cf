// Entry recognition, against the model: for any line, as the text reading hands it out,
// EntryRecognizer's entry and entry-file name are what the model gives, as views into the line,
// SameHostName agrees with the model's folding, EntryNames gives the first host name and the
// words after it, and AddressEntryFinder finds a line of plain bytes the entry that it is.
#include <cstdlib>
#include <string_view>
#include <vector>

#include "FuzzInput.h"
#include "files/TextBytes.h"
#include "hosts/EntryNames.h"
#include "hosts/EntryRecognition.h"
#include "model/EntryRecognitionModel.h"
#include "text/Utf.h"

namespace {

// Whether `part` is a view into `whole`.
bool Within(std::string_view whole, std::string_view part) {
  return part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quarnel;
  using namespace quarnel::test;
  const std::u16string line =
      fuzz::CodeUnits(std::string_view(reinterpret_cast<const char*>(data), size));
  // A line of a UTF-16 file: an unpaired surrogate is U+FFFD and marks the line (where in the line
  // does not matter to recognition).
  TextBytes text;
  text.is_converted = true;
  text.converted = ToUtf8(line);
  if (!IsWellFormedUtf16(line)) text.unpaired.push_back(0);
  const std::string_view bytes = text.Text();
  EntryRecognizer recognizer(text);

  const auto entry = recognizer.Recognize(bytes);
  const auto model = ModelRecognizeEntry(line);
  if (entry.has_value() != model.has_value()) std::abort();
  if (entry) {
    if (!Within(bytes, entry->address) || !Within(bytes, entry->host)) std::abort();
    if (entry->address != ToUtf8(model->address) || entry->host != ToUtf8(model->host)) {
      std::abort();
    }
    if (!SameHostName(entry->host, ToUtf8(ModelFoldHostName(model->host)))) std::abort();
    // Every name of the entry: the first is the host, each is a word of the line after it, with
    // no white space or "#" in it.
    std::vector<std::string_view> names;
    EntryNames(bytes, entry->host, names);
    if (names.empty() || names[0] != entry->host) std::abort();
    for (size_t i = 1; i < names.size(); ++i) {
      const std::string_view name = names[i];
      if (name.empty() || !Within(bytes, name) || name.data() <= names[i - 1].data()) std::abort();
      for (char byte : name) {
        if (IsEntryBlank(byte) || byte == '#') std::abort();
      }
    }
  }

  // A line of plain bytes, told by its first word as an edit of every entry of one address tells
  // it, is the entry that Recognize finds, with that address, and no entry of another address.
  if (HasPlainBytes(bytes)) {
    size_t begin = 0;
    while (begin < bytes.size() && IsPlainBlank(bytes[begin])) ++begin;
    size_t end = begin;
    while (end < bytes.size() && !IsPlainBlank(bytes[end])) ++end;
    const std::string_view word = bytes.substr(begin, end - begin);
    const std::string_view found = AddressEntryFinder(text, word).Find(bytes);
    if (entry ? found.data() != entry->address.data() || found.size() != entry->address.size()
              : !found.empty()) {
      std::abort();
    }
    if (!word.empty()) {
      const std::string other(word.substr(0, word.size() - 1));
      if (!AddressEntryFinder(text, other).Find(bytes).empty()) std::abort();
    }
  }

  const auto name = recognizer.EntryFileHostName(bytes);
  const auto model_name = ModelEntryFileHostName(line);
  if (name.has_value() != model_name.has_value()) std::abort();
  if (name && (!Within(bytes, *name) || *name != ToUtf8(*model_name))) std::abort();

  // The two halves of the line as host names; names never hold an unpaired surrogate, as a line
  // with one is no entry.
  const std::u16string_view first = std::u16string_view(line).substr(0, line.size() / 2);
  const std::u16string_view second = std::u16string_view(line).substr(line.size() / 2);
  if (IsWellFormedUtf16(first) && IsWellFormedUtf16(second) &&
      SameHostName(ToUtf8(first), ToUtf8(second)) != ModelSameHostName(first, second)) {
    std::abort();
  }
  return 0;
}
