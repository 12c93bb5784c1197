#pragma once

#include "store/TransferControl.h"
#include "types/archive/ArchiveFiles.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class QProgressDialog;
class QThread;
class QTimer;
class QWidget;

namespace nw::gui {

// One copy between a file and an archive entry's member.
struct ArchiveJob
{
    enum Kind
    {
        Store,  // the file into the entry's member
        Extract // the entry's member into the file
    };
    Kind kind = Store;
    QString filePath;
    qint32 entryId = 0;
    QDateTime fileTime; // an extracted file's last-write time; invalid leaves it as written
    QString label;      // what the progress window says while this copy runs
    // On the window's thread once the copy is over, whatever its outcome. It applies the outcome
    // and gives what the user must be told about it (empty: nothing); it never asks or tells the
    // user itself, as copies after it may still be running.
    std::function<QString(const ArchiveFiles::Copied&)> done;
};

// Runs the copies of a command one after another on a worker thread, so the window keeps
// painting and a copy of gigabytes can be watched and cancelled. A copy that takes more than half
// a second shows a progress window with "Cancel"; a cancel ends the running copy without a trace
// and skips the ones after it.
//
// No event loop is nested while copies run: each copy's outcome comes back as an ordinary event,
// and the window takes no keys or clicks but the progress window's. A message box runs an event
// loop of its own, so what the copies have to tell waits until the batch is over: its worker has
// ended and its progress window is gone. Only then are the messages shown and `finished` called,
// which may ask or tell the user what it likes.
class ArchiveTransfers : public QObject
{
    Q_OBJECT

public:
    ArchiveTransfers(QWidget* window, QString messageTitle);
    ~ArchiveTransfers() override;

    // Starts the copies, or queues them behind the ones running.
    void run(const ArchiveFiles& files, std::vector<ArchiveJob> jobs, std::function<void()> finished = {});
    // True from the start of a batch until its messages are shown and `finished` has returned.
    bool isRunning() const;
    // True while a worker thread exists.
    bool hasWorker() const { return thread_ != nullptr; }
    // Lets every copy end and delivers their outcomes now: before the item or the package is left.
    void waitForIdle();
    // One copy on the calling thread, for steps that cannot wait for an event.
    static ArchiveFiles::Copied runNow(const ArchiveFiles& files, const ArchiveJob& job);

    // Tests: copies run on the calling thread, outcomes delivered before run() returns.
    static void setSynchronousForTesting(bool synchronous);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Batch
    {
        ArchiveFiles files;
        std::vector<ArchiveJob> jobs;
        std::function<void()> finished;
        QStringList messages; // what the copies gave to tell, in their order
    };
    void startNext();
    void startWorker();
    void jobEnded(size_t index, const ArchiveFiles::Copied& copied);
    void finishBatch();
    void endWorker();
    void closeProgress();
    void showProgress();
    void fitProgressWidth();

    QWidget* window_;
    QString messageTitle_;
    std::vector<std::unique_ptr<Batch>> queue_;
    std::unique_ptr<Batch> running_;
    bool reporting_ = false; // the batch is over; its messages are up
    std::unique_ptr<QThread> thread_;
    TransferControl control_;
    QPointer<QProgressDialog> progress_;
    QTimer* poll_ = nullptr;
    std::atomic<size_t> current_{0};
    static bool synchronous_;
};

} // namespace nw::gui
