#pragma once

#include "store/TransferControl.h"
#include "types/archive/ArchiveFiles.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>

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
    // On the window's thread once the copy is over, whatever its outcome.
    std::function<void(const ArchiveFiles::Copied&)> done;
};

// Runs the copies of a command one after another on a worker thread, so the window keeps
// painting and a copy of gigabytes can be watched and cancelled. A copy that takes more than half
// a second shows a progress window with "Cancel"; a cancel ends the running copy without a trace
// and skips the ones after it. No event loop is nested: each copy's outcome comes back as an
// ordinary event.
class ArchiveTransfers : public QObject
{
    Q_OBJECT

public:
    explicit ArchiveTransfers(QWidget* window);
    ~ArchiveTransfers() override;

    // Starts the copies, or queues them behind the ones running; `finished` follows the last.
    void run(const ArchiveFiles& files, std::vector<ArchiveJob> jobs, std::function<void()> finished = {});
    bool isRunning() const;
    // Lets every copy end and delivers their outcomes now: before the package is left.
    void waitForIdle();
    // One copy on the calling thread, for steps that cannot wait for an event.
    static ArchiveFiles::Copied runNow(const ArchiveFiles& files, const ArchiveJob& job);

    // Tests: copies run on the calling thread, outcomes delivered before run() returns.
    static void setSynchronousForTesting(bool synchronous);

private:
    struct Batch
    {
        ArchiveFiles files;
        std::vector<ArchiveJob> jobs;
        std::function<void()> finished;
    };
    void startNext();
    void jobEnded(size_t index, const ArchiveFiles::Copied& copied);
    void finishBatch();
    void showProgress();

    QWidget* window_;
    std::vector<std::unique_ptr<Batch>> queue_;
    std::unique_ptr<Batch> running_;
    QThread* thread_ = nullptr;
    TransferControl control_;
    QPointer<QProgressDialog> progress_;
    QTimer* poll_ = nullptr;
    std::atomic<size_t> current_{0};
    static bool synchronous_;
};

} // namespace nw::gui
