// BackupDirectory.h: the directory that a backup file goes into, and its creation.
#pragma once

#include <string>

namespace quarnel {

// The directory part of the backup path `path`: up to its last backslash, slash or colon, that
// backslash or slash dropped unless a backslash, slash or colon stands before it (so "D:\x" gives
// "D:\"). Empty when `path` holds none of these characters.
std::u16string BackupDirectoryPart(const std::u16string& path);

// Whether `directory` counts as an existing directory: a directory (a link or junction must also
// open as one), or a path whose test fails for a reason other than its absence (access denied).
bool BackupDirectoryExists(const std::u16string& directory);

// Creates the missing levels of `directory`, outermost first, after a pause of 500 ms. Nothing
// happens for an empty or existing directory. Raises nothing: a level that cannot be created ends
// the step quietly, deeper levels are not attempted, and levels already created stay.
void CreateBackupDirectory(const std::u16string& directory);

}  // namespace quarnel
