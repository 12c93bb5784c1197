#include "PackageReading.h"

#include "store/ArchiveError.h"

#include <QThread>

#include <exception>

namespace nw::gui {

ReadPackage readPackage(const QString& path, const PackageOptions& options)
{
    ReadPackage read;
    try {
        Package candidate(options);
        read.topLevel = candidate.OpenPackage(path);
        read.package.emplace(std::move(candidate));
    } catch (const ArchiveError& error) {
        read.error = error.message();
    } catch (const std::exception& error) {
        // Out of memory on a huge package, say: the open package stays, the user is told.
        read.error = QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(error.what()));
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
