#pragma once

#include "store/Package.h"

#include <QObject>
#include <QString>

#include <optional>
#include <vector>

class QThread;

namespace nw::gui {

// A package read into memory, not yet shown: a file that is not a readable package gives the
// problem instead.
struct ReadPackage
{
    std::optional<Package> package;
    std::vector<LoadedItem> topLevel;
    QString error; // one line naming the file and the problem
};

// Reads a package without touching anything the window shows; safe on any thread.
ReadPackage readPackage(const QString& path, const PackageOptions& options);

// Reads a package on a thread of its own, so the window stays responsive and can show why it
// waits. finished() comes on the thread that started the read. Destroying the read waits for the
// thread; its result is then dropped.
class BackgroundPackageRead : public QObject
{
    Q_OBJECT

public:
    BackgroundPackageRead(QString path, PackageOptions options, QObject* parent = nullptr);
    ~BackgroundPackageRead() override;

    void start();
    const QString& path() const { return path_; }
    ReadPackage takeResult() { return std::move(result_); }

signals:
    void finished();

private:
    QString path_;
    PackageOptions options_;
    ReadPackage result_;
    QThread* thread_ = nullptr;
};

} // namespace nw::gui
