#include "SingleInstance.h"

#include "store/ProgramPaths.h"

#include <QDir>

namespace nw::gui {

SingleInstance::SingleInstance(const QString& name)
{
    lock_ = std::make_unique<QLockFile>(QDir(runtimeFolder()).filePath(name + QStringLiteral(".lock")));
    lock_->setStaleLockTime(0);
    anotherIsRunning_ = !lock_->tryLock(0);
}

} // namespace nw::gui
