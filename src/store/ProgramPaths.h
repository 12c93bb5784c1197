#pragma once

#include <QString>

namespace nw {

// The program's folder: where nwConfig.ini lives and packages named like "New.zxx" are placed.
// It is the executable's folder when that folder is writable (portable use, the build tree),
// otherwise ~/.local/share/nodewright. Everyone asks this one function.
QString ProgramFolder();

// Tests and tools point the program's folder elsewhere so they never touch real settings.
void setProgramFolderOverride(const QString& folder);

// A read-only data file (Highlighters/..., english.dic, icons/...): looked up in the program's
// folder first, then in the installation's share/nodewright. Empty when found in neither.
QString findDataFile(const QString& relativePath);

// One private folder per process (mode 0700), made on first use and removed at exit. Files that
// must exist as files (a picture for a viewer, an entry opened with its program) go here, never
// under a fixed name in a shared folder.
QString privateTempFolder();

// The user's private folder for lock files: $XDG_RUNTIME_DIR, else a folder of the user's own
// under the temporary folder, else one in the home folder; each must belong to the user and be
// closed to everyone else (mode 0700). Empty when none can be had. Asked without Qt's warning
// when the variable is unset.
QString runtimeFolder();

} // namespace nw
