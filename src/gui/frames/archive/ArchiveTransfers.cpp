#include "ArchiveTransfers.h"

#include <QCoreApplication>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>

namespace nw::gui {

bool ArchiveTransfers::synchronous_ = false;

ArchiveTransfers::ArchiveTransfers(QWidget* window) : QObject(window), window_(window), poll_(new QTimer(this))
{
    poll_->setInterval(100);
    connect(poll_, &QTimer::timeout, this, &ArchiveTransfers::showProgress);
}

ArchiveTransfers::~ArchiveTransfers()
{
    control_.cancelRequested = true;
    if (thread_)
        thread_->wait();
}

void ArchiveTransfers::setSynchronousForTesting(bool synchronous)
{
    synchronous_ = synchronous;
}

ArchiveFiles::Copied ArchiveTransfers::runNow(const ArchiveFiles& files, const ArchiveJob& job)
{
    return job.kind == ArchiveJob::Store ? files.storeFile(job.filePath, job.entryId)
                                         : files.extractFile(job.entryId, job.filePath, job.fileTime);
}

bool ArchiveTransfers::isRunning() const
{
    return running_ != nullptr;
}

void ArchiveTransfers::run(const ArchiveFiles& files, std::vector<ArchiveJob> jobs, std::function<void()> finished)
{
    queue_.push_back(std::make_unique<Batch>(Batch{files, std::move(jobs), std::move(finished)}));
    if (!running_)
        startNext();
}

void ArchiveTransfers::startNext()
{
    if (queue_.empty())
        return;
    running_ = std::move(queue_.front());
    queue_.erase(queue_.begin());
    control_.cancelRequested = false;
    current_ = 0;

    if (running_->jobs.empty()) {
        finishBatch();
        return;
    }
    if (synchronous_) {
        // The last outcome ends the batch, and the batch with it.
        const size_t count = running_->jobs.size();
        for (size_t i = 0; i < count; ++i)
            jobEnded(i, runNow(running_->files, running_->jobs[i]));
        return;
    }
    progress_ = new QProgressDialog(window_);
    progress_->setObjectName(QStringLiteral("ArchiveProgress"));
    progress_->setWindowTitle(QStringLiteral("Nodewright"));
    progress_->setWindowModality(Qt::ApplicationModal);
    progress_->setRange(0, int(running_->jobs.size()) * 1000);
    progress_->setMinimumDuration(500);
    progress_->setAutoReset(false);
    progress_->setAutoClose(false);
    connect(progress_, &QProgressDialog::canceled, this, [this] { control_.cancelRequested = true; });
    poll_->start();

    // The worker sees only copies of what it needs: the package's path and password, the jobs'
    // paths; every outcome goes back to this thread as an event.
    Batch* batch = running_.get();
    thread_ = QThread::create([this, batch] {
        for (size_t i = 0; i < batch->jobs.size(); ++i) {
            ArchiveFiles::Copied copied;
            if (control_.cancelled()) {
                copied.ok = false;
                copied.cancelled = true;
            } else {
                control_.permille = 0;
                current_ = i;
                const ArchiveJob& job = batch->jobs[i];
                copied = job.kind == ArchiveJob::Store
                             ? batch->files.storeFile(job.filePath, job.entryId, &control_)
                             : batch->files.extractFile(job.entryId, job.filePath, job.fileTime, &control_);
            }
            QMetaObject::invokeMethod(
                this, [this, i, copied] { jobEnded(i, copied); }, Qt::QueuedConnection);
        }
    });
    connect(thread_, &QThread::finished, thread_, &QObject::deleteLater);
    thread_->start();
}

void ArchiveTransfers::showProgress()
{
    if (!progress_ || !running_)
        return;
    const size_t index = std::min(current_.load(), running_->jobs.size() - 1);
    progress_->setLabelText(running_->jobs[index].label);
    progress_->setValue(int(index) * 1000 + control_.permille.load());
}

void ArchiveTransfers::jobEnded(size_t index, const ArchiveFiles::Copied& copied)
{
    if (!running_)
        return;
    if (const auto& done = running_->jobs[index].done)
        done(copied);
    if (index + 1 < running_->jobs.size())
        return;
    finishBatch();
}

void ArchiveTransfers::finishBatch()
{
    // Its thread has posted its last outcome and ends on its own.
    if (thread_) {
        thread_->wait();
        thread_ = nullptr;
    }
    poll_->stop();
    if (progress_) {
        progress_->hide();
        progress_->deleteLater();
    }
    const std::function<void()> finished = std::move(running_->finished);
    running_.reset();
    if (finished)
        finished();
    startNext();
}

void ArchiveTransfers::waitForIdle()
{
    while (running_) {
        if (thread_)
            thread_->wait();
        // The outcomes are queued events of this object: delivered now, in order.
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    }
}

} // namespace nw::gui
