#pragma once

#include "types/catalog/CatalogScan.h"

#include <QObject>
#include <QPointer>
#include <QProgressDialog>

#include <functional>
#include <memory>

class QThread;
class QTimer;
class QWidget;

namespace nw {
struct ScanProgress;
}

namespace nw::gui {

// Runs a catalog scan on a worker thread behind a modal progress window that counts the folders
// and files found so far and offers "Cancel". No event loop is nested: run() returns at once and
// the finished scan comes back as an ordinary event on the window's thread. A cancelled scan
// comes back marked cancelled and holding nothing, so the catalog stays as it was.
//
// Adding a large scan to the catalog takes the window's thread for seconds. Meanwhile the progress
// window stays in front, says so and offers no "Cancel" it could not honour, under the busy
// cursor; what the user must be told comes after, once the window is gone.
class CatalogScanRunner : public QObject
{
    Q_OBJECT

public:
    // What the user is to be told about an added scan; run once the progress window is gone.
    using Report = std::function<void()>;
    // Adds the scan (or not: it may be cancelled or failed) without asking or telling the user.
    using Finished = std::function<Report(const CatalogScan&)>;

    explicit CatalogScanRunner(QWidget* window);
    ~CatalogScanRunner() override;

    // False, and nothing started, while another scan runs.
    bool run(const QString& folder, Finished finished);
    bool isRunning() const { return running_; }
    // "Cancel": the scan stops and comes back cancelled, holding nothing.
    void cancel();
    // Stops the running scan and drops its outcome: `finished` is not called.
    void abandon();

    // The progress window of the running scan; null when none runs.
    QProgressDialog* progressDialog() const { return progress_; }

    // Tests: the scan runs on the calling thread, and `finished` is called before run() returns.
    static void setSynchronousForTesting(bool synchronous);
    // Tests: what the file system cannot be made to give (a folder the super-user cannot read, a
    // scan that lasts until it is cancelled) comes from this in place of the scanner, on the
    // thread the scan runs on; empty restores the scanner.
    using ScanFunction = std::function<CatalogScan(const QString& folder, ScanProgress& progress)>;
    static void setScanForTesting(ScanFunction scan);

private:
    void showCounts();
    void scanEnded(quint64 run, const CatalogScan& scan);
    void endWorker();
    void closeProgress();
    void showAdding();

    QWidget* window_;
    QTimer* poll_;
    QPointer<QProgressDialog> progress_;
    std::unique_ptr<QThread> thread_;
    std::shared_ptr<ScanProgress> counts_;
    Finished finished_;
    QString folder_;
    bool running_ = false;
    // Tells the outcome of this run from one of an abandoned run still on its way.
    quint64 run_ = 0;
    static bool synchronous_;
    static ScanFunction scanForTesting_;
};

} // namespace nw::gui
