#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QProgressDialog;
class QWidget;

namespace nw {
class ItemSearch;
}

namespace nw::gui {

// Runs a search in slices on the window's thread, where the package and its parts live; between
// slices the window paints and answers. When the search takes longer than a moment a progress
// window with "Cancel" comes up. It is application-modal, so nothing changes the package while
// the search reads it (the search's own workers read the package file only).
class SearchRun : public QObject
{
    Q_OBJECT

public:
    // Whether the package the search reads is still the one it began on.
    using StillValid = std::function<bool()>;

    // The search is started (ItemSearch::start...) and not run yet. A search whose package was
    // left (another one opened before the progress window came up) stops as if cancelled.
    SearchRun(QWidget* window, std::unique_ptr<ItemSearch> search, StillValid stillValid, QObject* parent = nullptr);
    ~SearchRun() override;

    // The first slice runs on the next turn of the event loop.
    void start();
    // The search stops before its next item; finished() follows.
    void cancel();
    bool isRunning() const { return running_; }
    bool wasCancelled() const { return cancelled_; }
    ItemSearch& search() const { return *search_; }
    QProgressDialog* progressDialog() const;

    // Test seam: the length of a slice and how long a search runs before its progress shows.
    static void setTimingForTesting(int sliceMilliseconds, int progressDelayMilliseconds);

signals:
    // The search is over: done, found, or cancelled.
    void finished();

private:
    void slice();
    void finish();

    static int sliceMilliseconds_;
    static int progressDelayMilliseconds_;

    QWidget* window_;
    std::unique_ptr<ItemSearch> search_;
    StillValid stillValid_;
    QPointer<QProgressDialog> progress_;
    bool running_ = false;
    bool cancelled_ = false;
};

} // namespace nw::gui
