#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

namespace nw::gui {

// Marks a running program for other instances: a lock file in the user's runtime folder. A
// second instance is told and runs on; the lock goes with the process, also after a crash.
class SingleInstance
{
public:
    explicit SingleInstance(const QString& name = QStringLiteral("NodewrightContainer"));
    bool anotherIsRunning() const { return anotherIsRunning_; }

private:
    std::unique_ptr<QLockFile> lock_;
    bool anotherIsRunning_ = false;
};

} // namespace nw::gui
