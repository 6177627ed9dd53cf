// /q and /l on the in-memory Windows, against a plain walk that recognizes every line of the
// HOSTS file (QuestionsModel): the questions pass by the lines that a search for the bytes of
// the name, or of the mask's longest literal, rules out, and must answer all the same. For any
// HOSTS bytes and any name or mask: the exit code, the lines and the JSON document are the
// model's, and a HOSTS file that the model cannot read ends the run with exit code 1. And /check,
// which checks each half of a large text on a thread of its own, on the same bytes by one walk
// and by two halves: the same findings in the same order, and the same count of lines.
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "cli/Run.h"
#include "files/Errors.h"
#include "model/QuestionsModel.h"
#include "platform/FakePlatform.h"
#include "resolver/HostsCheck.h"
#include "text/Utf.h"

namespace quarnel::test {
namespace {

// The name or mask to ask for: code units of the input's own, or a stretch of the HOSTS bytes
// (so that there is something to find), a to z and A to Z flipped and, in a mask, characters
// turned into wildcards as `piece` says.
std::u16string Argument(bool from_hosts, bool mask, std::string_view piece,
                        std::string_view hosts) {
  if (!from_hosts) return fuzz::CodeUnits(piece);
  fuzz::InputReader reader(reinterpret_cast<const uint8_t*>(piece.data()), piece.size());
  const size_t offset = (reader.Byte() | static_cast<size_t>(reader.Byte()) << 8) %
                        (hosts.size() + 1);
  const size_t length = reader.Byte() % 40;
  std::u16string argument = FromUtf8Lenient(hosts.substr(offset, length));
  for (char16_t& unit : argument) {
    const uint8_t how = reader.Byte();
    if ((how & 1) && ((unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z'))) {
      unit ^= 0x20;
    }
    if (mask && (how & 6) == 2) unit = u'*';
    if (mask && (how & 6) == 4) unit = u'?';
  }
  return argument;
}

// "<line> <kind> <words>" of every finding of the check of `text`, then the count of lines.
std::vector<std::string> CheckedLines(const TextBytes& text, size_t split_bytes) {
  std::vector<std::string> lines;
  const size_t count = CheckHostsText(
      text, CheckedFile::kGiven,
      [&](const Finding& finding) {
        lines.push_back(std::to_string(finding.line_number) + " " +
                        std::string(FindingKindName(finding.kind)) + " " + finding.words);
      },
      split_bytes);
  lines.push_back(std::to_string(count));
  return lines;
}

}  // namespace
}  // namespace quarnel::test

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quarnel;
  using namespace quarnel::test;
  using Json = nlohmann::json;
  fuzz::InputReader input(data, size);
  const uint8_t question = input.Byte();
  const bool list = question & 1, json = question & 2, whole_list = list && (question & 4);
  const bool from_hosts = input.Byte() & 1;
  const std::string_view piece = input.Piece();
  const std::string hosts(input.Rest());

  const TextBytes checked = DecodeTextBytesLeniently(ByteBuffer(hosts));
  if (CheckedLines(checked, SIZE_MAX) != CheckedLines(checked, 0)) std::abort();

  // The argument goes in quotes, so the command line can carry any code unit but a quote and
  // the zero that ends it; an empty one vanishes, and one that starts with "/" may be a flag.
  std::optional<std::u16string> argument;
  if (!whole_list) {
    argument = Argument(from_hosts, list, piece, hosts);
    std::erase_if(*argument, [](char16_t unit) { return unit == u'"' || unit == 0; });
    if (argument->empty() || argument->front() == u'/') return 0;
  }

  FakePlatform fake;
  ScopedPlatform scoped(fake);
  fake.environment[u"WINDIR"] = u"C:\\Windows";
  fake.AddFile(u"C:\\Windows\\System32\\drivers\\etc\\hosts", hosts);
  fake.command_line = std::u16string(u"quarnel.exe ") + (list ? u"/l" : u"/q") +
                      (argument ? u" \"" + *argument + u"\"" : u"") + (json ? u" /json" : u"");
  std::optional<ModelAnswer> model;
  try {
    model = list ? ModelEntryList(hosts, argument) : ModelHostQuery(hosts, *argument);
  } catch (const EEncodingError&) {
  }
  const int exit_code = Run();
  if (!model) {
    if (exit_code != kExitError) std::abort();
    return 0;
  }
  if (exit_code != (model->yes ? kExitSuccess : kExitNo)) std::abort();
  if (!json) {
    if (fake.output != model->lines) std::abort();
    return 0;
  }
  Json output = Json::parse(fake.output, nullptr, false);
  if (output.is_discarded() || !output.is_object()) std::abort();
  output.erase("path");
  if (output != model->json) std::abort();
  return 0;
}
