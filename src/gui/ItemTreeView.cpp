#include "ItemTreeView.h"

#include "ItemTreeModel.h"

#include <QDrag>
#include <QKeyEvent>
#include <QMimeData>
#include <QResizeEvent>

#include <algorithm>

namespace nw::gui {

ItemTreeView::ItemTreeView(QWidget* parent) : QTreeView(parent)
{
    setObjectName(QStringLiteral("vst"));
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The main window has its own name editor.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    connect(this, &QTreeView::expanded, this, &ItemTreeView::refuseLockedExpand);
}

void ItemTreeView::setTypeAheadBox(QWidget* box)
{
    typeAheadBox_ = box;
    box->installEventFilter(this);
    placeTypeAheadBox();
}

void ItemTreeView::keyboardSearch(const QString&) {}

bool ItemTreeView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == typeAheadBox_ && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        placeTypeAheadBox();
    return QTreeView::eventFilter(watched, event);
}

void ItemTreeView::resizeEvent(QResizeEvent* event)
{
    QTreeView::resizeEvent(event);
    placeTypeAheadBox();
}

void ItemTreeView::placeTypeAheadBox()
{
    if (!typeAheadBox_)
        return;
    constexpr int gap = 2;
    const int height = typeAheadBox_->sizeHint().height();
    setViewportMargins(0, 0, 0, typeAheadBox_->isVisibleTo(this) ? height + 2 * gap : 0);
    const QRect rows = viewport()->geometry();
    typeAheadBox_->setGeometry(rows.left() + gap, rows.bottom() + 1 + gap, std::max(40, rows.width() - 2 * gap),
                               height);
    // The current row stays in sight when the rows give up their room.
    if (typeAheadBox_->isVisibleTo(this) && currentIndex().isValid())
        scrollTo(currentIndex());
}

void ItemTreeView::refuseLockedExpand(const QModelIndex& index)
{
    if (!index.data(ItemTreeModel::LockedRole).toBool())
        return;
    collapse(index);
    emit lockedExpandRefused(index);
}

void ItemTreeView::startDrag(Qt::DropActions supportedActions)
{
    QModelIndexList indexes;
    for (const QModelIndex& index : selectionModel()->selectedIndexes()) {
        if (model()->flags(index) & Qt::ItemIsDragEnabled)
            indexes << index;
    }
    if (indexes.isEmpty())
        return;
    QMimeData* data = model()->mimeData(indexes);
    if (!data)
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    const QIcon icon = qvariant_cast<QIcon>(indexes.first().data(Qt::DecorationRole));
    if (!icon.isNull())
        drag->setPixmap(icon.pixmap(16, 16));
    // The model has already moved the item when the drop was taken (only drops from this tree
    // are), and the dragged rows now are the item in its new place. Unlike QAbstractItemView, no
    // row is removed here after a move.
    execDrag(drag, supportedActions);
}

Qt::DropAction ItemTreeView::execDrag(QDrag* drag, Qt::DropActions supportedActions)
{
    return drag->exec(supportedActions, Qt::MoveAction);
}

void ItemTreeView::keyReleaseEvent(QKeyEvent* event)
{
    emit keyReleased(event);
    QTreeView::keyReleaseEvent(event);
}

} // namespace nw::gui
