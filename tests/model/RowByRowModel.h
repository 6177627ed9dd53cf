// RowByRowModel.h: the edits as first stated, on lines decoded to UTF-16, one walk over every row
// for every name: what the byte engine's results are compared with. Each returns the bytes of the
// new file and raises what DecodeTextLines raises.
#pragma once

#include <optional>
#include <string>

namespace quarnel::test {

// AddEntry: the first entry of `host` is rewritten as "`address` `host`", later ones are dropped;
// without one the line is appended.
std::string ModelAdd(const std::string& hosts, const std::u16string& address,
                     const std::u16string& host);

// RemoveEntry: every entry of `host` is dropped.
std::string ModelRemove(const std::string& hosts, const std::u16string& host);

// ReplaceAddress: in every entry of `old_address`, only the address text changes.
std::string ModelReplaceAddress(const std::string& hosts, const std::u16string& old_address,
                                const std::u16string& new_address);

// DisableEntry: every entry of `host` gets "# " in front.
std::string ModelDisable(const std::string& hosts, const std::u16string& host);

// EnableEntry: a disabled row ("#", at most one blank or tab, then an entry) whose host is `host`
// loses the mark and that blank. Nothing (the command refuses) where there is such a row and an
// active one maps `host`: an entry with an address to the resolver (IPv4 or IPv6, strictly), not
// disabled, among whose first 9 names `host` is. A `host` with an unpaired surrogate names no
// row, and the file stays as it is.
std::optional<std::string> ModelEnable(const std::string& hosts, const std::u16string& host);

// AddEntriesFromFile: ModelAdd for every entry of `entry_file`, in file order, the appended lines
// held back to the end.
std::string ModelAddFromFile(const std::string& hosts, const std::string& entry_file);

// RemoveEntriesFromFile: ModelRemove for every name that an entry-file line yields.
std::string ModelRemoveFromFile(const std::string& hosts, const std::string& entry_file);

// BackupHosts and RestoreHosts: the lines of `text` written as UTF-8 with CR LF.
std::string ModelTextCopy(const std::string& text);

}  // namespace quarnel::test
