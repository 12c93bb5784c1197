/*
 * Imports a KeyNote file under the tree's current item. It checks that the item may take children,
 * asks for the file, and lets the import write the records into the package. It then adds one tree
 * node per imported item, placing each under an imported parent already added or, failing that,
 * under the current item. On failure only a warning is shown; on success the package is marked
 * modified and the parent opened.
 */
#include "KeyNoteImportCommand.h"

#include "AddingAccess.h"
#include "BalloonHint.h"
#include "ItemNavigator.h"
#include "ItemTreeModel.h"
#include "ItemTreeView.h"
#include "MainWindow.h"
#include "Prompts.h"
#include "WaitCursor.h"

#include "types/keynote/KeyNoteImport.h"

#include <QFileInfo>
#include <QPersistentModelIndex>

#include <unordered_map>

namespace nw::gui {

namespace {

const QString title = QStringLiteral("Nodewright");
constexpr int balloonMilliseconds = 2000;

} // namespace

KeyNoteImportCommand::KeyNoteImportCommand(MainWindow& window) : QObject(&window), window_(window) {}

QString KeyNoteImportCommand::fileFilter()
{
    return QStringLiteral("KeyNote Files (*.knt *.KNT);;All Files (*)");
}

void KeyNoteImportCommand::run()
{
    ItemTreeModel& model = window_.model();
    // Kept persistent because fetchChildren and each addItemNode insert rows, which could leave a
    // plain index stale.
    const QPersistentModelIndex parent = window_.tree().currentIndex();
    const TNodeData* parentData = model.nodeData(parent);
    if (!mayAddUnder(&window_, parentData, title))
        return;
    // With no current item the import gets parent ID 0 and the nodes go to the top level.
    const qint32 parentId = parentData ? parentData->ItemID : 0;
    QString path;
    {
        WaitCursor wait;
        path = Prompts::instance().openFileName(&window_, QStringLiteral("Import"), lastFolder_, fileFilter());
    }
    if (path.isEmpty() || !window_.navigator().leaveShownItem())
        return;
    lastFolder_ = QFileInfo(path).absolutePath();

    KeyNoteImport imported;
    {
        WaitCursor wait;
        ItemNavigator::BusyScope busy(window_.navigator());
        imported = importKeyNoteFile(window_.package(), parentId, path, KeyNoteContentWrite::Now);
        if (imported.ok) {
            // Fetched first: the new nodes join the ones the record list already has.
            model.fetchChildren(parent);
            std::unordered_map<qint32, QPersistentModelIndex> nodes;
            for (const TNodeData& item : imported.items) {
                const auto above = nodes.find(item.ParentID);
                const QModelIndex under = above == nodes.end() ? QModelIndex(parent) : QModelIndex(above->second);
                // Example: item 7 with ParentID 5 goes under node 5 only if 5 came earlier in
                // imported.items; otherwise it lands under parent.
                nodes[item.ItemID] = model.addItemNode(item, under);
            }
        }
    }
    if (!imported.ok) {
        window_.navigator().focusChanged();
        Prompts::instance().warning(&window_, title, imported.error);
        return;
    }
    window_.setModified(true);
    if (parent.isValid())
        window_.tree().expand(parent);
    window_.navigator().focusChanged();
    window_.RefreshStatus();
    BalloonHint::showAtCursor(QStringLiteral("Successfully Imported"), QStringLiteral("Imported: ") + path,
                              balloonMilliseconds);
}

} // namespace nw::gui
