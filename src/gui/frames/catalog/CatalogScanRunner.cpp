#include "CatalogScanRunner.h"

#include "gui/WaitCursor.h"
#include "types/catalog/CatalogScanner.h"

#include <QDir>
#include <QLocale>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <optional>
#include <utility>

namespace nw::gui {

bool CatalogScanRunner::synchronous_ = false;
CatalogScanRunner::ScanFunction CatalogScanRunner::scanForTesting_;

CatalogScanRunner::CatalogScanRunner(QWidget* window) : QObject(window), window_(window), poll_(new QTimer(this))
{
    poll_->setInterval(100);
    connect(poll_, &QTimer::timeout, this, &CatalogScanRunner::showCounts);
}

CatalogScanRunner::~CatalogScanRunner()
{
    abandon();
}

void CatalogScanRunner::setSynchronousForTesting(bool synchronous)
{
    synchronous_ = synchronous;
}

void CatalogScanRunner::setScanForTesting(ScanFunction scan)
{
    scanForTesting_ = std::move(scan);
}

bool CatalogScanRunner::run(const QString& folder, Finished finished)
{
    if (running_)
        return false;
    running_ = true;
    ++run_;
    finished_ = std::move(finished);
    folder_ = folder;
    counts_ = std::make_shared<ScanProgress>();

    // The scan as it will run, taken now: a test's replacement may be changed meanwhile.
    ScanFunction scan = scanForTesting_;
    if (!scan)
        scan = [](const QString& root, ScanProgress& counts) { return CatalogScanner(counts).scan(root); };
    if (synchronous_) {
        scanEnded(run_, scan(folder, *counts_));
        return true;
    }

    progress_ = new QProgressDialog(window_);
    progress_->setObjectName(QStringLiteral("CatalogScanProgress"));
    progress_->setWindowTitle(QStringLiteral("Scanning"));
    progress_->setWindowModality(Qt::ApplicationModal);
    progress_->setCancelButtonText(QStringLiteral("Cancel"));
    // The number of folders is not known before the end: the bar only shows that work goes on.
    progress_->setRange(0, 0);
    progress_->setMinimumDuration(0);
    progress_->setAutoReset(false);
    progress_->setAutoClose(false);
    progress_->setMinimumWidth(420);
    connect(progress_, &QProgressDialog::canceled, this, &CatalogScanRunner::cancel);
    // Escape closes a dialog without a word to the progress window's own "canceled": the scan
    // would run on unseen and be added after all.
    connect(progress_, &QProgressDialog::rejected, this, &CatalogScanRunner::cancel);
    showCounts();
    progress_->show();
    poll_->start();

    // The worker holds its own share of the counts, and nothing of the package or the catalog.
    std::shared_ptr<ScanProgress> counts = counts_;
    thread_.reset(QThread::create([this, counts, folder, scan, run = run_] {
        CatalogScan found = scan(folder, *counts);
        QMetaObject::invokeMethod(
            this, [this, run, found = std::move(found)] { scanEnded(run, found); }, Qt::QueuedConnection);
    }));
    thread_->start();
    return true;
}

void CatalogScanRunner::showCounts()
{
    if (!progress_ || !counts_ || counts_->isCancelled())
        return;
    progress_->setLabelText(QStringLiteral("Scanning %1\n\nFolders: %2\nFiles: %3")
                                .arg(QDir::toNativeSeparators(folder_))
                                .arg(counts_->folders.load())
                                .arg(counts_->files.load()));
}

void CatalogScanRunner::scanEnded(quint64 run, const CatalogScan& scan)
{
    // An abandoned scan's outcome may arrive after the next scan started: it is not that scan's.
    if (!running_ || run != run_)
        return;
    endWorker();
    // "Cancel" pressed as the scan ended still means nothing is added.
    CatalogScan outcome = scan;
    if (counts_ && counts_->isCancelled()) {
        outcome = CatalogScan();
        outcome.rootPath = scan.rootPath;
        outcome.cancelled = true;
    }
    Report report;
    if (const Finished finished = std::exchange(finished_, {})) {
        std::optional<WaitCursor> busy;
        if (!outcome.cancelled && outcome.ok) {
            busy.emplace();
            showAdding();
        }
        report = finished(outcome);
    }
    closeProgress();
    running_ = false;
    counts_.reset();
    if (report)
        report();
}

void CatalogScanRunner::showAdding()
{
    if (!progress_ || !counts_)
        return;
    poll_->stop();
    progress_->setLabelText(QStringLiteral("Adding %1 folders and %2 files to the catalog ...")
                                .arg(QLocale().toString(counts_->folders.load()))
                                .arg(QLocale().toString(counts_->files.load())));
    if (auto* cancel = progress_->findChild<QPushButton*>())
        cancel->setEnabled(false);
    // The window's thread is about to be busy: the window shows its new state now, not after.
    progress_->repaint();
}

void CatalogScanRunner::cancel()
{
    if (counts_)
        counts_->cancel();
    if (progress_)
        progress_->setLabelText(QStringLiteral("Cancelling ..."));
}

void CatalogScanRunner::abandon()
{
    if (!running_)
        return;
    if (counts_)
        counts_->cancel();
    endWorker();
    closeProgress();
    running_ = false;
    finished_ = {};
    counts_.reset();
}

void CatalogScanRunner::endWorker()
{
    // The worker's outcome is the last thing it does: waiting here is short, and the thread goes
    // only once it has ended.
    if (!thread_)
        return;
    thread_->wait();
    thread_.reset();
}

void CatalogScanRunner::closeProgress()
{
    poll_->stop();
    if (progress_) {
        progress_->hide();
        progress_->deleteLater();
        progress_ = nullptr;
    }
}

} // namespace nw::gui
