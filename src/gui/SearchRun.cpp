/*
 * Drives an ItemSearch from the event loop in short slices. start builds an application-modal
 * progress dialog and queues the first slice. Each slice runs the search until a
 * sliceMilliseconds_ deadline, updates the dialog and queues the next slice through a zero-delay
 * timer. This repeats until the search reports it is over or a cancel is seen. finish then stops a
 * cancelled search, disposes of the dialog and emits finished.
 */
#include "SearchRun.h"

#include "types/search/ItemSearch.h"

#include <QProgressDialog>
#include <QTimer>

namespace nw::gui {

// Shared by every run. The slice length is read at each slice; the progress delay is read only at
// start.
int SearchRun::sliceMilliseconds_ = 40;
int SearchRun::progressDelayMilliseconds_ = 400;

SearchRun::SearchRun(QWidget* window, std::unique_ptr<ItemSearch> search, StillValid stillValid, QObject* parent)
    : QObject(parent), window_(window), search_(std::move(search)), stillValid_(std::move(stillValid))
{
}

SearchRun::~SearchRun()
{
    // The dialog's parent is the window, not this object, so the dialog would outlive the run. The
    // QPointer is null once finish's deleteLater has deleted it.
    if (progress_)
        delete progress_.data();
}

QProgressDialog* SearchRun::progressDialog() const
{
    return progress_;
}

void SearchRun::setTimingForTesting(int sliceMilliseconds, int progressDelayMilliseconds)
{
    sliceMilliseconds_ = sliceMilliseconds;
    progressDelayMilliseconds_ = progressDelayMilliseconds;
}

void SearchRun::start()
{
    // A second start while running is ignored, so only one chain of slices exists.
    if (running_)
        return;
    running_ = true;
    cancelled_ = false;
    progress_ = new QProgressDialog(window_);
    progress_->setObjectName(QStringLiteral("SearchProgress"));
    progress_->setWindowTitle(QStringLiteral("Search"));
    progress_->setLabelText(QStringLiteral("Searching..."));
    progress_->setCancelButtonText(QStringLiteral("Cancel"));
    progress_->setWindowModality(Qt::ApplicationModal);
    progress_->setAutoReset(false);
    progress_->setAutoClose(false);
    // A range of 0 to 0 shows a busy indicator until a slice learns the item count.
    progress_->setRange(0, 0);
    progress_->setMinimumDuration(progressDelayMilliseconds_);
    // The clock of the delay starts here: the window shows once the delay has passed.
    progress_->setValue(0);
    connect(progress_, &QProgressDialog::canceled, this, &SearchRun::cancel);
    // The zero-delay timer lets start return before any search work is done.
    QTimer::singleShot(0, this, &SearchRun::slice);
}

void SearchRun::cancel()
{
    cancelled_ = true;
}

void SearchRun::slice()
{
    if (!running_)
        return;
    // Checked at every slice boundary, so a cancel or a change of package takes effect before the
    // next slice runs.
    if ((progress_ && progress_->wasCanceled()) || (stillValid_ && !stillValid_()))
        cancelled_ = true;
    if (cancelled_ || search_->run(QDeadlineTimer(sliceMilliseconds_))) {
        finish();
        return;
    }
    if (progress_) {
        const qsizetype count = search_->itemCount();
        // The scale is capped so values fit in int. For 3,000,000 items the scale is 1,000,000;
        // with 1,500,000 done, the value is 1,500,000 * 1,000,000 / 3,000,000 = 500,000.
        const int scale = count > 0 ? int(std::min<qsizetype>(count, 1'000'000)) : 0;
        if (progress_->maximum() != scale)
            progress_->setRange(0, scale);
        if (count > 0)
            progress_->setValue(int(search_->itemsDone() * scale / count));
        progress_->setLabelText(
            QStringLiteral("Searching... %1 of %2 items").arg(search_->itemsDone()).arg(search_->itemCount()));
    }
    QTimer::singleShot(0, this, &SearchRun::slice);
}

void SearchRun::finish()
{
    // Cleared first, so a slice that is already queued returns at once.
    running_ = false;
    if (cancelled_)
        search_->stop();
    if (progress_) {
        progress_->hide();
        progress_->deleteLater();
    }
    emit finished();
}

} // namespace nw::gui
