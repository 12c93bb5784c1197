#include "SingleInstance.h"

#include "store/LockFile.h"
#include "store/ProgramPaths.h"

#include <QDir>

namespace nw::gui {

SingleInstance::SingleInstance(const QString& name)
{
    // Without a private folder no lock can be trusted; the program then runs as if it were alone.
    const QString folder = runtimeFolder();
    if (folder.isEmpty())
        return;
    lock_ = tryTakeLockFile(QDir(folder).filePath(name + QStringLiteral(".lock")));
    anotherIsRunning_ = lock_ == nullptr;
}

} // namespace nw::gui
