/*
 * Lists a folder item's children in a read-only, single-row-selection table whose rows hold
 * caption, type name and three IDs, of which only the first two columns are visible. ShowItem
 * empties the table, finds the folder in the shared tree model, has the model read the folder's
 * children first if it has not yet (unless the folder is locked), then appends one row per child
 * in model order. A double click reads the hidden item ID of the clicked row and emits
 * goToItemRequested. Grid keys pass through EscapeToTray, which may ask to hide to the tray.
 */
#include "FolderFrame.h"
#include "gui/WaitCursor.h"

#include "gui/FontSettings.h"
#include "gui/ItemTreeModel.h"
#include "store/AppSettings.h"
#include "store/ItemKinds.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace nw::gui {

namespace {

// The order here is the order of the header labels and of the cells appendRow builds; ColumnCount
// must stay last, since it sizes the table and the cell array.
enum Column
{
    CaptionColumn,
    TypeColumn,
    ItemIdColumn,
    ParentIdColumn,
    XmlIdColumn,
    ColumnCount
};
constexpr int visibleColumnWidth = 250;
constexpr int rowHeight = 18;

} // namespace

FolderFrame::FolderFrame(const FrameContext& context, QWidget* parent) : ItemFrame(context, parent)
{
    setObjectName(QStringLiteral("TFrame4"));

    auto* group = new QGroupBox(QStringLiteral("General Information"), this);
    group->setObjectName(QStringLiteral("GroupBox1"));

    grid = new QTableWidget(0, ColumnCount, group);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Type"), QStringLiteral("Item ID"),
                                     QStringLiteral("Parent ID"), QStringLiteral("Xml ID")});
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setMinimumSectionSize(1);
    // This is only a floor: it is set again once the font is chosen, e.g. a font 20 px high gives
    // 24 px rows, one 12 px high keeps 18.
    grid->verticalHeader()->setDefaultSectionSize(rowHeight);
    grid->horizontalHeader()->setDefaultSectionSize(visibleColumnWidth);
    // The IDs stay in the row for the double click; only caption and type are shown.
    for (int column = ItemIdColumn; column < ColumnCount; ++column)
        grid->setColumnHidden(column, true);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Without settings the grid keeps the default font.
    if (context.settings)
        grid->setFont(screenFont(context.settings->mainFont).font);
    // Rows grow with a large tree font, so its letters are never cut.
    grid->verticalHeader()->setDefaultSectionSize(std::max(rowHeight, grid->fontMetrics().height() + 4));
    // The filter lets eventFilter see the grid's keys before the table acts on them.
    grid->installEventFilter(this);

    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(grid);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(group);

    // The column is dropped: a double click on any cell of a row reads that row's ID column.
    connect(grid, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { cellDoubleClicked(row); });

    resetRows();
}

QString FolderFrame::typeText(qint32 itemType)
{
    // An unknown type yields no kind, hence an empty type cell.
    const ItemKind* kind = itemKind(itemType);
    return kind ? QString::fromLatin1(kind->folderViewName) : QString();
}

void FolderFrame::resetRows()
{
    grid->clearContents();
    grid->setRowCount(0);
}

void FolderFrame::ShowItem(const TNodeData& item)
{
    WaitCursor wait;
    // The item is recorded before any early return, so the frame knows what it shows even when the
    // table stays empty.
    setShownItem(item);
    // The previous folder's rows go first, so each early return below leaves an empty table.
    resetRows();

    ItemTreeModel* model = context().model;
    if (!model)
        return;
    const QModelIndex folder = model->indexOfItem(item.ItemID);
    if (!folder.isValid())
        return;
    const TNodeData* folderData = model->nodeData(folder);
    // Children are read at most once per folder; later calls only read what the model already
    // holds.
    if (!model->childrenFetched(folder)) {
        // A locked folder's children are read only after its password was given.
        if (folderData && folderData->isLocked())
            return;
        model->fetchChildren(folder);
    }
    const int children = model->rowCount(folder);
    for (int row = 0; row < children; ++row) {
        // A child whose index gives no node data gets no row.
        if (const TNodeData* child = model->nodeData(model->index(row, 0, folder)))
            appendRow(*child);
    }
}

void FolderFrame::appendRow(const TNodeData& child)
{
    // Appending at the end keeps the rows in the model's child order.
    const int row = grid->rowCount();
    grid->insertRow(row);
    const QString cells[ColumnCount] = {
        child.Caption,
        typeText(child.ItemType),
        QString::number(child.ItemID),
        QString::number(child.ParentID),
        QString::number(child.XmlID),
    };
    for (int column = 0; column < ColumnCount; ++column)
        grid->setItem(row, column, new QTableWidgetItem(cells[column]));
}

void FolderFrame::ClearEditor()
{
    forgetShownItem();
    resetRows();
}

void FolderFrame::cellDoubleClicked(int row)
{
    const QTableWidgetItem* cell = grid->item(row, ItemIdColumn);
    // A row without an ID cell gives no item.
    if (!cell)
        return;
    bool isNumber = false;
    const qint32 itemId = cell->text().toInt(&isNumber, 10);
    // Text that is not a base-10 number, or an ID of 0 or less, emits nothing.
    if (isNumber && itemId > 0)
        emit goToItemRequested(itemId);
}

bool FolderFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grid && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        if (escapeToTray_.hidesOn(grid, static_cast<QKeyEvent*>(event))) {
            emit hideToTrayRequested();
            // Consumed, so the grid does not also act on the key.
            return true;
        }
    }
    // Every other event, and keys EscapeToTray does not claim, go on to ItemFrame.
    return ItemFrame::eventFilter(watched, event);
}

} // namespace nw::gui
