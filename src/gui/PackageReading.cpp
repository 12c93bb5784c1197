#include "PackageReading.h"

#include <QThread>

#include <new>

namespace nw::gui {

ReadPackage readPackage(const QString& path, const PackageOptions& options)
{
    ReadPackage read;
    try {
        Package candidate(options);
        OpenOutcome opened = candidate.OpenPackage(path);
        if (!opened.ok) {
            read.error = opened.error;
            return read;
        }
        read.topLevel = std::move(opened.topLevel);
        read.package.emplace(std::move(candidate));
    } catch (const std::bad_alloc&) {
        // A package too large for this machine: the open package stays, the user is told. (On
        // this thread the program's last resort does not reach.)
        read.error = QStringLiteral("%1: there is not enough memory to open this package").arg(path);
    }
    return read;
}

BackgroundPackageRead::BackgroundPackageRead(QString path, PackageOptions options, QObject* parent)
    : QObject(parent), path_(std::move(path)), options_(std::move(options))
{
}

BackgroundPackageRead::~BackgroundPackageRead()
{
    if (thread_) {
        thread_->wait();
        delete thread_;
    }
}

void BackgroundPackageRead::start()
{
    thread_ = QThread::create([this] { result_ = readPackage(path_, options_); });
    // Queued to this object's thread: the result is taken where the read was started.
    connect(thread_, &QThread::finished, this, &BackgroundPackageRead::finished, Qt::QueuedConnection);
    thread_->start();
}

} // namespace nw::gui
