// EntryFileEdits.cpp: AddEntriesFromFile and RemoveEntriesFromFile.
#include "hosts/EntryFileEdits.h"

#include <algorithm>

#include "files/Errors.h"
#include "hosts/DefaultHosts.h"
#include "hosts/HostNameIndex.h"
#include "hosts/HostsText.h"
#include "hosts/ListedLineWalk.h"
#include "platform/LargePages.h"

namespace quarnel {
namespace {

// One pair of the entry file for /am, and the number of its host name in the index.
struct EntryPair {
  std::string_view address;
  std::string_view host;
  uint32_t name;
};

}  // namespace

void AddEntriesFromFile(const std::u16string& path) {
  HostsFileTarget target;
  AddEntriesFromFile(path, target);
}

void AddEntriesFromFile(const std::u16string& path, EditTarget& target) {
  // The entry file, read on the first walk, after the HOSTS file, and kept for the walks after
  // it; the pairs in file order, and for every distinct name its last pair.
  std::optional<TextBytes> entry_file;
  HostNameIndex names;
  std::vector<EntryPair, LargePageAllocator<EntryPair>> pairs;
  std::vector<uint32_t> last_pair;
  target.EditHostsFile(HostsMissing::kDefaultText, [&](const TextBytes& hosts, HostsBefore before) {
    if (!entry_file) {
      try {
        entry_file.emplace(ReadTextBytes(path));
      } catch (const Exception&) {
        // Without a HOSTS file, the default one is made before the entry file is read, whatever
        // the entry file holds; written here only on this path, so that a readable entry file
        // costs one write.
        if (before == HostsBefore::kNothing && target.Writes()) WriteDefaultHosts();
        throw;
      }
      // Room for an entry on every line, made once: grown by doubling, the pairs and the names
      // would for a moment hold their old and new room beside the HOSTS file.
      const std::string_view entry_text = entry_file->Text();
      const size_t lines =
          static_cast<size_t>(std::count(entry_text.begin(), entry_text.end(), '\n')) + 1;
      names.Reserve(lines);
      pairs.reserve(lines);
      last_pair.reserve(lines);
      EntryRecognizer recognizer(*entry_file);
      ForEachTextLine(*entry_file, [&](std::string_view line, bool) {
        if (const auto entry = recognizer.Recognize(line)) {
          pairs.push_back({entry->address, entry->host, HostNameIndex::kNone});
        }
      });
      const auto host_of = [&](size_t i) { return pairs[i].host; };
      InsertAhead(names, pairs.size(), host_of, [&](size_t i, uint32_t name) {
        if (name == last_pair.size()) last_pair.push_back(0);
        last_pair[name] = static_cast<uint32_t>(i);
        pairs[i].name = name;
      });
    }
    // Whether a HOSTS entry carries each name.
    std::vector<bool> placed(names.size(), false);
    // The edit keeps a protected HOSTS file protected: the new file carries its whole set.
    LineEdits& output = target.Begin(hosts, before, ProtectedTarget::kReplaceKeepingAttributes);
    ForEachHostsLineListed(
        hosts, names, output,
        [&](const HostsLine& line, uint32_t name) {
          if (name == HostNameIndex::kNone) {
            output.Keep(line.text);
          } else if (!placed[name]) {
            // The first entry of a name takes the last pair for it; later entries of the name go.
            const EntryPair& pair = pairs[last_pair[name]];
            output.Replace(line.text, {pair.address, " ", pair.host});
            placed[name] = true;
          } else {
            output.Drop(line.text);
          }
        },
        // The pairs lie in the entry file's order, not the HOSTS file's.
        [&](uint32_t name) { __builtin_prefetch(&pairs[last_pair[name]]); });
    // A name that no entry carries is appended once per pair, in file order.
    for (const EntryPair& pair : pairs) {
      if (!placed[pair.name]) output.Add({pair.address, " ", pair.host});
    }
    target.Finish();
  });
}

void RemoveEntriesFromFile(const std::u16string& path) {
  HostsFileTarget target;
  RemoveEntriesFromFile(path, target);
}

void RemoveEntriesFromFile(const std::u16string& path, EditTarget& target) {
  const TextBytes entry_file = ReadTextBytes(path);
  std::vector<std::string_view> names;
  EntryRecognizer recognizer(entry_file);
  ForEachTextLine(entry_file, [&](std::string_view line, bool) {
    if (const auto name = recognizer.EntryFileHostName(line)) names.push_back(*name);
  });
  HostNameIndex listed;
  listed.Reserve(names.size());
  InsertAhead(
      listed, names.size(), [&](size_t i) { return names[i]; }, [](size_t, uint32_t) {});
  target.EditHostsFile(HostsMissing::kRaise, [&](const TextBytes& hosts, HostsBefore before) {
    // The edit keeps a protected HOSTS file protected: the new file carries its whole set.
    LineEdits& output = target.Begin(hosts, before, ProtectedTarget::kReplaceKeepingAttributes);
    ForEachHostsLineListed(
        hosts, listed, output,
        [&](const HostsLine& line, uint32_t name) {
          if (name == HostNameIndex::kNone) {
            output.Keep(line.text);
          } else {
            output.Drop(line.text);
          }
        },
        [](uint32_t) {});
    target.Finish();
  });
}

}  // namespace quarnel
