#pragma once

#include <QTreeView>

class QDrag;
class QKeyEvent;

namespace nw::gui {

// The item tree ("vst") over an ItemTreeModel. It draws, selects and drags; the tree commands
// (rename, filter, bookmarks, unlocking) belong to the main window, which listens to the signals.
class ItemTreeView : public QTreeView
{
    Q_OBJECT

public:
    explicit ItemTreeView(QWidget* parent = nullptr);

    // The type-ahead box: while it is shown it sits under the last row, in room the items give
    // up, so it never covers one.
    void setTypeAheadBox(QWidget* box);
    // Typing goes to the type-ahead box, which highlights; the tree never jumps to an item by
    // its first letters.
    void keyboardSearch(const QString& search) override;

signals:
    // A locked node was about to open; it stays closed and nobody was asked for a password.
    void lockedExpandRefused(const QModelIndex& index);
    void keyReleased(QKeyEvent* event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    // Runs the drag until it is dropped or given up; tests put a drop of their own in its place.
    virtual Qt::DropAction execDrag(QDrag* drag, Qt::DropActions supportedActions);

private:
    void refuseLockedExpand(const QModelIndex& index);
    void placeTypeAheadBox();

    QWidget* typeAheadBox_ = nullptr;
};

} // namespace nw::gui
