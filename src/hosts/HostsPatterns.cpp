// HostsPatterns.cpp: the patterns, put together from one spelling of the address and the word.
#include "hosts/HostsPatterns.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace quarnel {
namespace {

// The two forms of an address. Lines of plain bytes are checked by hand-written rules that say
// the same (IsDottedQuad and ColonAddress in EntryRecognition.cpp); the entry tests and the entry
// fuzzer hold them against these patterns.
// A colon address: at most 4 word characters before the first colon and after the last, at most
// 8 between two, the strings that "(\w{0,4}:\w{0,4})+" takes. Spelled so that each string has
// one way through it: that first spelling, on a line of many groups that is no entry, tried
// every split of the runs between the colons (2^n for n groups) until the engine's match limit.
constexpr std::u16string_view kColonAddress = u"\\w{0,4}:(?:\\w{0,8}:)*\\w{0,4}";
constexpr std::u16string_view kDottedAddress = u"\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}";
// A host name or the first word of a line.
constexpr std::u16string_view kWord = u"[^#\\s]+";

std::u16string Joined(std::initializer_list<std::u16string_view> parts) {
  std::u16string joined;
  for (std::u16string_view part : parts) joined += part;
  return joined;
}

}  // namespace

const Pattern& EntryPattern() {
  static const Pattern pattern(Joined({u"(^\\s*", kColonAddress, u"\\s+", kWord, u")|(^\\s*",
                                       kDottedAddress, u"\\s+", kWord, u")"}));
  return pattern;
}

const Pattern& FieldSplitPattern() {
  static const Pattern pattern(u"(?<=.)\\s+(?<=.)");
  return pattern;
}

const Pattern& HostTokenPattern() {
  static const Pattern pattern(Joined({u"^\\s*", kWord}));
  return pattern;
}

const Pattern& AddressPattern() {
  static const Pattern pattern(Joined({u"(^", kColonAddress, u"$)|(^", kDottedAddress, u"$)"}));
  return pattern;
}

}  // namespace quarnel
