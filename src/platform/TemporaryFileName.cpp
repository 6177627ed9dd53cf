// TemporaryFileName.cpp: the one shape of the program's temporary file names, on every platform.
#include <random>

#include "platform/Platform.h"

namespace quarnel {
namespace {

constexpr std::u16string_view kMarker = u".quarnel-";
constexpr std::u16string_view kEnding = u".tmp";
constexpr std::u16string_view kParkedEnding = u".old";
constexpr std::u16string_view kAlphabet = u"0123456789abcdefghijklmnopqrstuvwxyz";
constexpr size_t kRandomLength = 16;

}  // namespace

std::u16string NewTemporaryFileName(std::u16string_view file_name) {
  // Seeded once per run from the system's entropy: two runs never pick the same names in turn.
  static std::mt19937_64 generator = [] {
    std::random_device device;
    std::seed_seq seed{device(), device(), device(), device()};
    return std::mt19937_64(seed);
  }();
  std::uniform_int_distribution<size_t> pick(0, kAlphabet.size() - 1);
  std::u16string name(file_name);
  name += kMarker;
  for (size_t i = 0; i < kRandomLength; ++i) name += kAlphabet[pick(generator)];
  name += kEnding;
  return name;
}

TemporaryKind TemporaryKindOf(std::u16string_view name, std::u16string_view file_name) {
  if (!name.starts_with(file_name)) return TemporaryKind::kNone;
  name.remove_prefix(file_name.size());
  if (!name.starts_with(kMarker)) return TemporaryKind::kNone;
  name.remove_prefix(kMarker.size());
  if (name.size() < kRandomLength) return TemporaryKind::kNone;
  for (const char16_t unit : name.substr(0, kRandomLength)) {
    if (kAlphabet.find(unit) == std::u16string_view::npos) return TemporaryKind::kNone;
  }
  name.remove_prefix(kRandomLength);
  if (!name.starts_with(kEnding)) return TemporaryKind::kNone;
  name.remove_prefix(kEnding.size());
  if (name.empty()) return TemporaryKind::kNew;
  return name == kParkedEnding ? TemporaryKind::kParked : TemporaryKind::kNone;
}

}  // namespace quarnel
