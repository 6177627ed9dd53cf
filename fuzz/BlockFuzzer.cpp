// /sync and /untag of owned blocks on the in-memory Windows, against the block model, with fuzzed
// HOSTS bytes (as they stand, with LF breaks, behind a UTF-8 mark, as UTF-16 LE or BE, or no file),
// tag and entry list (a file as it stands, as UTF-16 or with LF breaks, or standard input).
// Whatever the input: the edit is refused exactly where the model refuses it, for the same
// reason, and then no file changes and no replacement begins; else the HOSTS file holds the
// model's bytes and the outcome tells the model's block. Where the HOSTS file was of the written
// form (UTF-8, CR LF after every line), the bytes outside the block are those before. After a
// /sync, /tags lists the block as written, and the same /sync again (the tag in either case)
// begins no replacement; after the first /sync of a tag without a block, /untag gives back the
// file's lines in the written form, the very bytes of a file of that form. After an /untag,
// /untag again begins no replacement.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "FakeWindows.h"
#include "FuzzInput.h"
#include "files/Errors.h"
#include "hosts/BlockList.h"
#include "hosts/BlockMarkers.h"
#include "hosts/DefaultHosts.h"
#include "hosts/EditTarget.h"
#include "hosts/HostsEntries.h"
#include "hosts/HostsText.h"
#include "hosts/OwnedBlocks.h"
#include "model/BlockModel.h"
#include "model/TextLines.h"
#include "text/Utf.h"

namespace quarnel::test {
namespace {

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "BlockFuzzer: %s\n", what);
  std::abort();
}

enum class HostsForm { kAsItStands, kLineFeeds, kUtf8Mark, kUtf16Little, kUtf16Big, kMissing };
enum class ListForm { kAsItStands, kUtf16Little, kLineFeeds, kStandardInput };

// Tags that the seeds' markers name; other tags come from the input.
const std::u16string kTags[] = {u"corp", u"dev", u"Corp", u"a.b_c-1"};

std::string WithLineFeeds(std::string_view bytes) {
  std::string text;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    text.push_back(bytes[i]);
  }
  return text;
}

// `bytes` as UTF-16 behind its byte-order mark; bytes that are no UTF-8 stay as they are.
std::string AsUtf16(std::string_view bytes, bool little) {
  std::u16string text;
  if (!DecodeUtf8Strict(bytes, text)) return std::string(bytes);
  std::string utf16 = little ? "\xFF\xFE" : "\xFE\xFF";
  for (const char16_t unit : text) {
    const char low = static_cast<char>(unit & 0xFF);
    const char high = static_cast<char>(unit >> 8);
    utf16.push_back(little ? low : high);
    utf16.push_back(little ? high : low);
  }
  return utf16;
}

// The lines of `bytes` written anew; nothing when they are no text.
std::optional<std::string> WrittenForm(std::string_view bytes) {
  try {
    return EncodeTextLines(DecodeTextLines(bytes));
  } catch (const EEncodingError&) {
    return std::nullopt;
  }
}

// The lines of a file of the written form, without lines `first` to `last` (from 1; none when
// `first` is 0).
std::vector<std::string> LinesWithout(std::string_view bytes, size_t first, size_t last) {
  std::vector<std::string> lines;
  size_t number = 0;
  while (!bytes.empty()) {
    const size_t end = bytes.find("\r\n");
    ++number;
    if (first == 0 || number < first || number > last) lines.emplace_back(bytes.substr(0, end));
    bytes.remove_prefix(end + 2);
  }
  return lines;
}

std::u16string OtherCase(std::u16string tag) {
  for (char16_t& c : tag) {
    if (c >= u'a' && c <= u'z') {
      c = static_cast<char16_t>(c - u'a' + u'A');
    } else if (c >= u'A' && c <= u'Z') {
      c = static_cast<char16_t>(c - u'A' + u'a');
    }
  }
  return tag;
}

// One run of an edit: its outcome, or the kind of error it raised.
struct EditRun {
  std::optional<BlockOutcome> outcome;
  std::u16string error;
};

bool SameRefusal(const EditRun& run, BlockRefusal refusal) {
  switch (refusal) {
    case BlockRefusal::kNone:
      return run.error.empty();
    case BlockRefusal::kList:
      return run.error == u"EEntryList";
    case BlockRefusal::kMarkers:
      return run.error == u"EBlockMarkers";
    case BlockRefusal::kListUnreadable:
    case BlockRefusal::kHostsUnreadable:
      return run.error == u"EEncodingError" || run.error == u"EFOpenError";
  }
  return false;
}

// The in-memory Windows with the list in its place, and the edits run on it.
class Harness {
 public:
  Harness(std::string list, ListForm list_form) : list_(std::move(list)) {
    if (list_form == ListForm::kStandardInput) {
      list_path_ = u"-";
    } else {
      windows.SetEntryFile(list_);
    }
  }

  FakeWindows windows;

  // The HOSTS bytes, nothing when there is no file.
  std::optional<std::string> Hosts() const {
    const FakePlatform::File* file = windows.fake.FindFile(kFakeHostsPath);
    if (file == nullptr) return std::nullopt;
    return file->bytes;
  }

  EditRun Sync(const std::u16string& tag, size_t piece_bytes) {
    windows.fake.input = list_;
    return Edit(
        [&](EditTarget& target) { return SyncBlock(tag, list_path_, target, piece_bytes); });
  }

  EditRun Untag(const std::u16string& tag) {
    return Edit([&](EditTarget& target) { return UntagBlock(tag, target); });
  }

 private:
  template <typename Operation>
  EditRun Edit(Operation operation) {
    EditRun run;
    HostsFileTarget target;
    try {
      run.outcome = operation(target);
    } catch (const Exception& error) {
      run.error = error.Kind();
    }
    return run;
  }

  std::string list_;
  std::u16string list_path_ = kFakeEntryFilePath;
};

// Holds `run` of an edit against `model`: `files` and `replacements` are those before the run.
void Compare(const EditRun& run, const ModelBlockResult& model, Harness& harness,
             const std::map<std::u16string, FakePlatform::File>& files, size_t replacements) {
  FakePlatform& fake = harness.windows.fake;
  Require(SameRefusal(run, model.refusal), "the edit and the model differ on refusing it");
  if (!run.outcome) {
    Require(fake.files.size() == files.size(), "a refused edit made or removed a file");
    for (const auto& [path, file] : files) {
      const FakePlatform::File* now = fake.FindFile(path);
      Require(now != nullptr && now->bytes == file.bytes && now->attributes == file.attributes,
              "a refused edit changed a file");
    }
    Require(fake.replacements_begun.size() == replacements, "a refused edit began a replacement");
    return;
  }
  const std::optional<std::string> hosts = harness.Hosts();
  Require(hosts.has_value(), "an edit left no HOSTS file");
  if (model.lines) {
    Require(*hosts == EncodeTextLines(*model.lines), "the HOSTS bytes are not the model's");
  } else {
    const auto before = files.find(kFakeHostsPath);
    Require(before != files.end() && *hosts == before->second.bytes,
            "an edit that writes nothing changed the HOSTS file");
    Require(fake.replacements_begun.size() == replacements,
            "an edit that writes nothing began a replacement");
  }
  const BlockOutcome& outcome = *run.outcome;
  Require(outcome.begin_line == model.begin_line && outcome.end_line == model.end_line,
          "the block's lines are not the model's");
  Require(outcome.added == model.added && outcome.removed == model.removed,
          "the lines added and removed are not the model's");
  Require(outcome.edited_by_hand == model.edited_by_hand,
          "the edited-by-hand finding is not the model's");
}

// The names of the list `list` (its bytes) that an entry line of `hosts` (its bytes; nothing for
// the default text) before line `block_line` maps first in the same address family, by a plain
// walk that recognizes every line (ForEachHostsEntry, none passed by): what /sync reports, by a
// walk that recognizes only the lines whose words hold a listed name.
// A shadowed name of the model's, which keeps its bytes.
struct PlainShadowedName {
  std::string name;
  size_t line_number = 0;
  std::string address;
};

std::vector<PlainShadowedName> PlainShadowed(const std::optional<std::string>& hosts,
                                             const std::string& list, size_t block_line) {
  const auto key = [](bool ipv6, std::string_view name) {
    std::string folded(ipv6 ? "6 " : "4 ");
    for (const char byte : name) folded += UpperAscii(byte);
    return folded;
  };
  std::map<std::string, std::string> listed;  // by family and folded name: as first spelled
  const auto block = BlockLinesOfList(DecodeTextBytes(list), u"list");
  for (const std::string_view line : block->Lines()) {
    if (const std::optional<BlockEntry> entry = ParseBlockEntry(line)) {
      for (const std::string_view name : entry->names) {
        listed.try_emplace(key(entry->family == AddressFamily::kIpv6, name), name);
      }
    }
  }
  std::vector<PlainShadowedName> shadowed;
  std::map<std::string, bool> found;
  const TextBytes text = hosts ? DecodeTextBytes(*hosts) : DecodeTextBytes(DefaultHostsText());
  ForEachHostsEntry(
      text, [](std::string_view) { return true; },
      [&](const HostsEntry& entry) {
        const bool ipv6 = ParseIpAddress(entry.address)->family == AddressFamily::kIpv6;
        for (const std::string_view name : entry.ReadNames()) {
          const auto spelled = listed.find(key(ipv6, name));
          if (spelled == listed.end() || found[spelled->first]) continue;
          found[spelled->first] = true;
          if (entry.line_number < block_line) {
            shadowed.push_back({spelled->second, entry.line_number, std::string(entry.address)});
          }
        }
      });
  return shadowed;
}

// The bytes outside the block: those of a file of the written form before the edit, without its
// old block, are those after it, without the new one.
void RequireOutsideKept(const std::string& before, const std::string& after,
                        const ModelBlockResult& model) {
  Require(LinesWithout(before, model.old_begin_line, model.old_end_line) ==
              LinesWithout(after, model.begin_line, model.end_line),
          "a line outside the block changed");
}

}  // namespace
}  // namespace quarnel::test

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quarnel;
  using namespace quarnel::test;
  fuzz::InputReader input(data, size);
  const uint8_t form = input.Byte();
  // Three in eight HOSTS files stand as the input has them.
  const int hosts_bits = form & 7;
  const auto hosts_form = static_cast<HostsForm>(hosts_bits < 6 ? hosts_bits : 0);
  const auto list_form = static_cast<ListForm>((form >> 3) & 3);
  const bool untag_first = (form & 0x20) != 0;
  const bool other_case = (form & 0x40) != 0;
  const uint8_t tag_choice = input.Byte();
  // Half of the runs look at the HOSTS file in small pieces on two threads.
  const size_t piece_bytes = (form & 0x80) != 0 ? 1 + tag_choice % 64 : kLookPieceBytes;
  const std::u16string tag_piece = FromUtf8Lenient(input.Piece());
  std::u16string tag = kTags[tag_choice % std::size(kTags)];
  if (tag_choice >= 0xC0 && IsBlockTag(tag_piece)) tag = tag_piece;
  std::string list(input.Piece());
  std::string hosts(input.Rest());

  switch (list_form) {
    case ListForm::kUtf16Little:
      list = AsUtf16(list, true);
      break;
    case ListForm::kLineFeeds:
      list = WithLineFeeds(list);
      break;
    default:
      break;
  }
  switch (hosts_form) {
    case HostsForm::kLineFeeds:
      hosts = WithLineFeeds(hosts);
      break;
    case HostsForm::kUtf8Mark:
      hosts = "\xEF\xBB\xBF" + hosts;
      break;
    case HostsForm::kUtf16Little:
    case HostsForm::kUtf16Big:
      hosts = AsUtf16(hosts, hosts_form == HostsForm::kUtf16Little);
      break;
    default:
      break;
  }
  const std::optional<std::string> hosts_before =
      hosts_form == HostsForm::kMissing ? std::nullopt : std::optional<std::string>(hosts);
  const std::optional<std::string> written =
      hosts_before ? WrittenForm(*hosts_before) : std::string(DefaultHostsText());
  const bool written_form = hosts_before && written == hosts_before;

  Harness harness(list, list_form);
  if (hosts_before) harness.windows.SetHosts(*hosts_before);
  FakePlatform& fake = harness.windows.fake;
  const std::map<std::u16string, FakePlatform::File> files = fake.files;
  const std::u16string again = other_case ? OtherCase(tag) : tag;

  if (untag_first) {
    const ModelBlockResult model = ModelUntag(hosts_before, tag);
    const EditRun run = harness.Untag(tag);
    Compare(run, model, harness, files, 0);
    if (!run.outcome) return 0;
    if (written_form) RequireOutsideKept(*hosts_before, *harness.Hosts(), model);
    // Without the block, /untag again writes nothing.
    const std::map<std::u16string, FakePlatform::File> after_first = fake.files;
    const size_t replacements = fake.replacements_begun.size();
    const EditRun second = harness.Untag(again);
    Require(second.outcome && second.outcome->removed == 0, "a second /untag failed or removed");
    Compare(second, ModelUntag(harness.Hosts(), again), harness, after_first, replacements);
    Require(fake.replacements_begun.size() == replacements, "a second /untag began a replacement");
    return 0;
  }

  const ModelBlockResult model = ModelSync(hosts_before, tag, list);
  const EditRun run = harness.Sync(tag, piece_bytes);
  Compare(run, model, harness, files, 0);
  if (!run.outcome) return 0;
  const std::vector<PlainShadowedName> shadowed =
      PlainShadowed(hosts_before, list, run.outcome->begin_line);
  Require(shadowed.size() == run.outcome->shadowed.size() &&
              std::equal(shadowed.begin(), shadowed.end(), run.outcome->shadowed.begin(),
                         [](const PlainShadowedName& a, const ShadowedName& b) {
                           return a.name == b.name && a.line_number == b.line_number &&
                                  a.address == b.address;
                         }),
          "the shadowed names are not those of a walk over every line");
  const std::string synced = *harness.Hosts();
  if (written_form) RequireOutsideKept(*hosts_before, synced, model);
  // A U+FEFF that opens the first line is written as the bytes of a UTF-8 mark, which the next
  // read drops: the file then reads as other lines.
  if (synced.starts_with("\xEF\xBB\xBF")) return 0;

  // /tags lists the block as written.
  bool listed = false;
  for (const OwnedBlock& block : ListOwnedBlocks(LoadHostsText())) {
    listed =
        listed || (block.tag == run.outcome->tag && block.begin_line == run.outcome->begin_line &&
                   block.end_line == run.outcome->end_line && !block.edited_by_hand);
  }
  Require(listed, "/tags does not list the block as written");

  const size_t replacements = fake.replacements_begun.size();
  const EditRun second = harness.Sync(again, piece_bytes);
  Require(second.outcome.has_value(), "a second identical /sync failed");
  Require(harness.Hosts() == synced, "a second identical /sync changed the file");
  Require(fake.replacements_begun.size() == replacements,
          "a second identical /sync began a replacement");
  Require(second.outcome->added == 0 && second.outcome->removed == 0 &&
              !second.outcome->edited_by_hand && second.outcome->tag == run.outcome->tag &&
              second.outcome->begin_line == run.outcome->begin_line,
          "a second identical /sync tells another block");

  if (model.old_begin_line != 0 || !written) return 0;
  const EditRun untag = harness.Untag(again);
  Require(untag.outcome.has_value(), "/untag after the first /sync failed");
  Require(harness.Hosts() == written, "/untag after the first /sync did not give the file back");
  return 0;
}
