#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

namespace nw {

// Takes the lock file at once, or gives nullptr when a live process holds it. A lock is held
// for as long as its program runs, hours included, so age alone never makes one stale; but a
// lock whose owner is gone is taken over (QLockFile asks the system), and so is one that names
// no owner at all (empty or unreadable) and is older than abandonedLockAge: a process killed
// between creating the file and writing its ID leaves one, and it would lock for good.
std::unique_ptr<QLockFile> tryTakeLockFile(const QString& path);

constexpr int abandonedLockAgeMs = 5000;

} // namespace nw
