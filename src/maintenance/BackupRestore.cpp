// BackupRestore.cpp: the HOSTS file copied to a backup file and back, converted only where needed.
#include "maintenance/BackupRestore.h"

#include "files/FileBytes.h"
#include "files/LineBreaks.h"
#include "files/LineReplacement.h"
#include "files/TextBytes.h"
#include "files/TextOutput.h"
#include "hosts/HostsPath.h"
#include "hosts/HostsText.h"
#include "maintenance/BackupDirectory.h"
#include "maintenance/HostsAttributes.h"
#include "platform/Platform.h"

namespace quarnel {
namespace {

// Writes the lines of `text` to `path`: a UTF-8 file whose lines all end in CR LF is written as
// it stands, in one piece found to be so eight bytes at a time, anything else (a mark, UTF-16,
// other line breaks) as UTF-8 with CR LF, as Keep of each line writes it.
void WriteTextCopy(const std::u16string& path, const TextBytes& text) {
  TextOutput output(text, path, ProtectedTarget::kRefuse);
  output.KeepLines(text.Text());
  output.Finish();
}

// The bytes that a walk keeping every line of `text` writes, where they are the text itself: every
// break is CR LF, and the last line has one. Nothing for any other text.
std::optional<std::string_view> WrittenFormAsItStands(const TextBytes& text) {
  const std::string_view bytes = text.Text();
  if (!bytes.empty() && !bytes.ends_with("\r\n")) return std::nullopt;
  if (!AllBreaksAreCrLf(bytes)) return std::nullopt;
  return bytes;
}

// Whether the HOSTS file holds exactly `bytes`, compared a block at a time as it is read, so that
// it is never held whole beside them. A file that cannot be read holds nothing.
bool HostsFileHolds(std::string_view bytes) {
  constexpr size_t kBlockSize = 64 * 1024;
  size_t compared = 0;
  bool same = true;
  const FileResult read =
      CurrentPlatform().ReadFileBlocks(HostsPath(), kBlockSize, [&](std::string_view block) {
        same = bytes.substr(compared, block.size()) == block;
        compared += block.size();
        return same;
      });
  return read.ok() && same && compared == bytes.size();
}

}  // namespace

void BackupHosts(const std::u16string& path) {
  // Read first: a HOSTS file that cannot be read must leave no directory behind. The source is
  // closed before the target is created, so both may name one file.
  TextBytes text = ReadTextBytes(HostsPath());
  CreateBackupDirectory(BackupDirectoryPart(path));
  // The run holds the edit lock, so a temporary file beside the backup is a killed run's.
  CurrentPlatform().RemoveStaleTemporaries(path);
  WriteTextCopy(path, text);
}

void RestoreHosts(const std::u16string& path) {
  HostsFileTarget target;
  RestoreHosts(path, target);
}

void RestoreHosts(const std::u16string& path, EditTarget& target) {
  // A restore leaves the HOSTS file with Archive alone, whatever becomes of it; a file whose
  // attributes cannot be set is restored all the same (or refused, if it stays protected).
  if (target.Writes()) WriteHostsAttributes(kAttributeArchive);
  const TextBytes text = path.empty() ? DefaultHostsTextBytes() : ReadTextBytes(path);
  // Where no diff is shown and the new text is its own written form, the HOSTS file is compared
  // with it as it is read: bytes alone, so that no block boundary can split a line break or a
  // character. The same bytes are left as they are; any others (another form too), or a file
  // that cannot be read, are replaced by the text, as the walk below would write them.
  if (const std::optional<std::string_view> written = WrittenFormAsItStands(text);
      written && !target.ShowsLines()) {
    if (HostsFileHolds(*written)) return;
    LineEdits& edits = target.Begin(text, HostsBefore::kNothing, ProtectedTarget::kRefuse);
    if (!written->empty()) edits.KeepLines(*written);
    target.Finish();
    return;
  }
  // A HOSTS file that holds these very bytes already is left as it is; one that cannot be read
  // is written all the same, and one that is not well-formed is shown as best it can be.
  ByteBuffer hosts_now;
  if (!CurrentPlatform().ReadWholeFile(HostsPath(), hosts_now).ok()) {
    LineEdits& edits = target.Begin(text, HostsBefore::kNothing, ProtectedTarget::kRefuse);
    ForEachTextLine(text, [&edits](std::string_view line, bool) { edits.Keep(line); });
    target.Finish();
    return;
  }
  const TextBytes hosts = DecodeTextBytesLeniently(std::move(hosts_now));
  ReplaceLines(hosts, text,
               target.Begin(hosts, HostsBefore::kWalkedText, ProtectedTarget::kRefuse));
  target.Finish();
}

}  // namespace quarnel
