#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

namespace nw {

// Marks a package as open in one program. Two programs saving the same package would each
// write their own item list over the other's, so a second one is refused. The lock lives in the
// user's private runtime folder under a name derived from the package's canonical path (nothing
// is written beside the package) and goes with the process, also after a crash.
class PackageLock
{
public:
    PackageLock() = default;
    explicit PackageLock(const QString& packagePath);

    // False when another process holds the package, or when no lock could be made (problem()).
    bool isHeld() const { return lock_ != nullptr; }
    // Why the lock could not be made although no other program holds it; empty otherwise.
    const QString& problem() const { return problem_; }

    // The lock file used for a package path; empty when there is no private folder for locks.
    static QString lockFilePath(const QString& packagePath);

private:
    std::unique_ptr<QLockFile> lock_;
    QString problem_;
};

} // namespace nw
