#pragma once

#include <QString>
#include <QTemporaryDir>

namespace nw::test {

// A real file system of a few kilobytes (tmpfs) mounted on a temporary folder for as long as
// this lives, so a test can fill it and meet a full disk as the system reports it: short writes
// first, "No space left on device" after. Mounting needs the right to mount (root, as the tests
// run here); where it is missing the object is not valid and the test skips.
class SmallFileSystem
{
public:
    explicit SmallFileSystem(qint64 bytes);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool isMounted() const { return mounted_; }
    QString path() const { return folder_.path(); }
    QString filePath(const QString& name) const { return folder_.filePath(name); }
    // Writes a file of this many bytes (or as many as fit) to leave the rest of the space free.
    qint64 fill(const QString& name, qint64 bytes) const;
    qint64 freeBytes() const;

private:
    QTemporaryDir folder_;
    bool mounted_ = false;
};

} // namespace nw::test
