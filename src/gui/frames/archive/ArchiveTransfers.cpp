#include "ArchiveTransfers.h"

#include "gui/Prompts.h"

#include <QApplication>
#include <QGuiApplication>
#include <QProgressDialog>
#include <QScreen>
#include <QThread>
#include <QTimer>

namespace nw::gui {

bool ArchiveTransfers::synchronous_ = false;

ArchiveTransfers::ArchiveTransfers(QWidget* window, QString messageTitle)
    : QObject(window), window_(window), messageTitle_(std::move(messageTitle)), poll_(new QTimer(this))
{
    poll_->setInterval(100);
    connect(poll_, &QTimer::timeout, this, &ArchiveTransfers::showProgress);
}

ArchiveTransfers::~ArchiveTransfers()
{
    control_.cancelRequested = true;
    endWorker();
    qApp->removeEventFilter(this);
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
    return running_ != nullptr || reporting_;
}

void ArchiveTransfers::run(const ArchiveFiles& files, std::vector<ArchiveJob> jobs, std::function<void()> finished)
{
    queue_.push_back(std::make_unique<Batch>(Batch{files, std::move(jobs), std::move(finished), {}}));
    if (!isRunning())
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
    startWorker();
}

void ArchiveTransfers::startWorker()
{
    progress_ = new QProgressDialog(window_);
    progress_->setObjectName(QStringLiteral("ArchiveProgress"));
    progress_->setWindowTitle(messageTitle_);
    progress_->setWindowModality(Qt::ApplicationModal);
    progress_->setRange(0, int(running_->jobs.size()) * 1000);
    progress_->setMinimumDuration(500);
    fitProgressWidth();
    progress_->setAutoReset(false);
    progress_->setAutoClose(false);
    connect(progress_, &QProgressDialog::canceled, this, [this] { control_.cancelRequested = true; });
    // Escape closes the window without its "canceled": the copies would run on unseen.
    connect(progress_, &QProgressDialog::rejected, this, [this] { control_.cancelRequested = true; });
    poll_->start();
    // Until the progress window shows, nothing else may start a command either.
    qApp->installEventFilter(this);

    // The worker sees only copies of what it needs: the package's path and password, the jobs'
    // paths; every outcome goes back to this thread as an event. Its last outcome is the last
    // thing it does, so the thread is over as soon as that outcome arrives.
    Batch* batch = running_.get();
    thread_.reset(QThread::create([this, batch] {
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
    }));
    thread_->start();
}

void ArchiveTransfers::fitProgressWidth()
{
    // Wide enough for the window's title (the desktop adds the program's name and its buttons)
    // and for the longest label, which would otherwise be cut.
    const QFontMetrics metrics(progress_->font());
    const QString title = messageTitle_ + QStringLiteral(" — ") + QGuiApplication::applicationDisplayName();
    int widest = metrics.horizontalAdvance(title) + 8 * metrics.averageCharWidth() + 100;
    for (const ArchiveJob& job : running_->jobs)
        widest = std::max(widest, metrics.horizontalAdvance(job.label) + 6 * metrics.averageCharWidth());
    const QScreen* screen = window_->screen();
    progress_->setMinimumWidth(screen ? std::min(widest, screen->availableGeometry().width() * 2 / 3) : widest);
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
    if (!running_ || index >= running_->jobs.size())
        return;
    if (const auto& done = running_->jobs[index].done) {
        const QString message = done(copied);
        if (!message.isEmpty())
            running_->messages << message;
    }
    if (index + 1 < running_->jobs.size())
        return;
    finishBatch();
}

void ArchiveTransfers::finishBatch()
{
    endWorker();
    closeProgress();
    const std::unique_ptr<Batch> ended = std::move(running_);
    // From here on the user may be asked and told: nothing runs under a message box.
    reporting_ = true;
    for (const QString& message : ended->messages)
        Prompts::instance().warning(window_, messageTitle_, message);
    if (ended->finished)
        ended->finished();
    reporting_ = false;
    startNext();
}

void ArchiveTransfers::endWorker()
{
    if (!thread_)
        return;
    thread_->wait();
    thread_.reset();
}

void ArchiveTransfers::closeProgress()
{
    qApp->removeEventFilter(this);
    poll_->stop();
    delete progress_;
}

bool ArchiveTransfers::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        break;
    default:
        return false;
    }
    // Keys and clicks reach a widget through its window first (a QWindow: let through, the widget
    // is asked next); a shortcut reaches its QShortcut or QAction, which a widget owns.
    if (event->type() != QEvent::Shortcut && !watched->isWidgetType())
        return false;
    QObject* owner = watched;
    while (owner && !owner->isWidgetType())
        owner = owner->parent();
    // What belongs to the progress window ("Cancel", its Escape) goes on; all else waits.
    const auto* widget = static_cast<const QWidget*>(owner);
    return !(progress_ && widget && (widget == progress_ || progress_->isAncestorOf(widget)));
}

void ArchiveTransfers::waitForIdle()
{
    while (running_) {
        endWorker();
        // The outcomes are queued events of this object: delivered now, in order.
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    }
}

} // namespace nw::gui
