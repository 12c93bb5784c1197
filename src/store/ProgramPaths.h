#pragma once

#include <QString>

namespace nw {

// The program's folder: where nwConfig.ini lives and packages named like "New.zxx" are placed.
// It is the executable's folder when that folder is writable (portable use, the build tree),
// otherwise ~/.local/share/nodewright. Everyone asks this one function.
QString programFolder();

// Tests and tools point the program's folder elsewhere so they never touch real settings.
void setProgramFolderOverride(const QString& folder);

// Where the data files that come with the program (highlighter definitions, the word list) are
// once installed: share/nodewright beside the program's bin folder. A portable copy or a build
// keeps them in the program's folder itself, which is looked at first.
QString installedDataFolder();

// The user's private folder for lock files: $XDG_RUNTIME_DIR, else a folder of the user's own
// under the temporary folder, else one in the home folder; each must belong to the user and be
// closed to everyone else (mode 0700). Empty when none can be had. Asked without Qt's warning
// when the variable is unset.
QString runtimeFolder();

} // namespace nw
