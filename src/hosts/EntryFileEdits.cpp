// EntryFileEdits.cpp: AddEntriesFromFile and RemoveEntriesFromFile.
#include "hosts/EntryFileEdits.h"

#include "files/Errors.h"
#include "hosts/DefaultHosts.h"
#include "hosts/HostNameIndex.h"
#include "hosts/HostsText.h"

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
  std::vector<EntryPair> pairs;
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
      EntryRecognizer recognizer(*entry_file);
      ForEachTextLine(*entry_file, [&](std::string_view line, bool) {
        const auto entry = recognizer.Recognize(line);
        if (!entry) return;
        const uint32_t name = names.Insert(entry->host);
        if (name == last_pair.size()) last_pair.push_back(0);
        last_pair[name] = static_cast<uint32_t>(pairs.size());
        pairs.push_back({entry->address, entry->host, name});
      });
    }
    // Whether a HOSTS entry carries each name.
    std::vector<bool> placed(names.size(), false);
    // The edit keeps a protected HOSTS file protected: the new file carries its whole set.
    LineEdits& output = target.Begin(hosts, before, ProtectedTarget::kReplaceKeepingAttributes);
    // A line of plain bytes is an entry of a listed name only where its second word is one.
    const auto listed = [&names](std::string_view line) {
      const std::string_view name = SecondWordOfPlainLine(line);
      return !name.empty() && names.Find(name) != HostNameIndex::kNone;
    };
    ForEachHostsLineWanted(hosts, listed, output, [&](const HostsLine& line) {
      const uint32_t name = line.host.empty() ? HostNameIndex::kNone : names.Find(line.host);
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
    });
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
  HostNameIndex listed;
  EntryRecognizer recognizer(entry_file);
  ForEachTextLine(entry_file, [&](std::string_view line, bool) {
    if (const auto name = recognizer.EntryFileHostName(line)) listed.Insert(*name);
  });
  target.EditHostsFile(HostsMissing::kRaise, [&](const TextBytes& hosts, HostsBefore before) {
    // The edit keeps a protected HOSTS file protected: the new file carries its whole set.
    LineEdits& output = target.Begin(hosts, before, ProtectedTarget::kReplaceKeepingAttributes);
    const auto is_listed = [&listed](std::string_view name) {
      return listed.Find(name) != HostNameIndex::kNone;
    };
    // A line of plain bytes is an entry of a listed name only where its second word is one.
    const auto may_be_listed = [&](std::string_view line) {
      const std::string_view name = SecondWordOfPlainLine(line);
      return !name.empty() && is_listed(name);
    };
    ForEachHostsLineWanted(hosts, may_be_listed, output, [&](const HostsLine& line) {
      if (line.host.empty() || !is_listed(line.host)) {
        output.Keep(line.text);
      } else {
        output.Drop(line.text);
      }
    });
    target.Finish();
  });
}

}  // namespace quarnel
