/*
 * Imports a KeyNote file into a package in three steps. It reads the file and flattens it into a
 * node list, and turns every note's text into document RTF before the package is touched. It then
 * creates one item per node and, last, stores the documents' contents. Node positions and
 * imported.items stay aligned, so a node's parent index picks the item already created for its
 * parent. ImportUndo is taken just before the first item is made, and any later failure rolls the
 * records, the created documents' rich records, the counters and the modified flag back to it.
 */
#include "KeyNoteImport.h"

#include "KeyNoteFile.h"
#include "KeyNoteTree.h"

#include "types/rich/DocumentFileContent.h"
#include "types/rich/RichStorage.h"

#include "store/ItemCreation.h"
#include "store/ItemKinds.h"
#include "store/ItemRecords.h"
#include "store/Package.h"

#include <QStringList>

namespace nw {

namespace {

// What the package was before the import, to go back to after a failure.
class ImportUndo
{
public:
    // The record count serves as a mark: undo drops every main-list record beyond it, so it relies
    // on new items being appended at the end of the list.
    explicit ImportUndo(Package& package)
        : package_(package), records_(package.mainList().count()), counters_(package.counters()),
          modified_(package.isModified())
    {
    }

    // Trims the list back to the saved count, deletes the rich record of each created document,
    // then restores the counters and the modified flag in that order.
    void undo(const std::vector<TNodeData>& items)
    {
        TXMLNWRootListDef& list = package_.mainList();
        while (list.count() > records_)
            list.remove(list.count() - 1);
        RichStorage rich(package_);
        for (const TNodeData& item : items) {
            if (item.ItemType == DocumentItem)
                rich.DeleteRichRecord(item.ItemID);
        }
        package_.counters() = counters_;
        package_.setModified(modified_);
    }

private:
    Package& package_;
    int records_;
    PackageCounters counters_;
    bool modified_;
};

// 0 is the top level and always accepted. A positive id must have a record in the main list and
// must not be among the deleted items. Negative ids are refused.
bool isExistingParent(Package& package, qint32 parentId)
{
    if (parentId == 0)
        return true;
    return parentId > 0 && findRecordPosition(parentId, package.mainList()) >= 0 &&
           !package.deletedItems().count(parentId);
}

} // namespace

KeyNoteImport importKeyNoteFile(Package& package, qint32 parentId, const QString& path, KeyNoteContentWrite write)
{
    KeyNoteImport imported;
    // A failed result carries only ok = false and the message, since both item lists are cleared;
    // the lambda returns a copy of imported.
    const auto fail = [&imported](const QString& problem) {
        imported.ok = false;
        imported.error = problem;
        imported.topLevelIds.clear();
        imported.items.clear();
        return imported;
    };

    const TKeyPackage file(path);
    if (!file.ok())
        return fail(file.outcome().error);
    const std::vector<KeyNoteNode> nodes = buildKeyNoteTree(file);
    if (nodes.empty())
        return fail(QStringLiteral("%1: the file holds no KeyNote notes").arg(path));
    if (!isExistingParent(package, parentId))
        return fail(QStringLiteral("%1: there is no item %2 to import the notes into").arg(path).arg(parentId));

    // The texts become documents before the package is touched.
    std::vector<QByteArray> documents(nodes.size());
    // Indexed like nodes; folder entries stay empty byte arrays.
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].kind == KeyNoteNode::Kind::Document)
            documents[i] = documentRtfOfFile(nodes[i].text);
    }

    ImportUndo undo(package);
    for (const KeyNoteNode& node : nodes) {
        NewItemRequest request;
        request.caption = node.name;
        request.typeName = itemTypeName(node.kind == KeyNoteNode::Kind::Folder ? FolderItem : DocumentItem);
        // Every parent precedes its children, so the parent's item already exists. Example: a node
        // whose parent is 1 goes under imported.items[1].ItemID.
        request.parentId = node.parent < 0 ? parentId : imported.items[size_t(node.parent)].ItemID;
        const CreatedItem created = createItem(package, request);
        if (!created.ok) {
            // Only the items made before this failure are passed, which are exactly the ones whose
            // documents may need their rich records removed.
            undo.undo(imported.items);
            return fail(QStringLiteral("%1: %2").arg(path, created.error));
        }
        imported.items.push_back(created.data);
        if (node.parent < 0)
            imported.topLevelIds.push_back(created.data.ItemID);
    }

    RichStorage rich(package);
    std::vector<RichStorage::NewDocument> contents;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const TNodeData& item = imported.items[i];
        if (item.ItemType != DocumentItem)
            continue;
        // WithNextSave hands each document over for the next save. Now collects them so that all
        // are written by the single storeNewItems commit below.
        if (write == KeyNoteContentWrite::WithNextSave)
            rich.storeItemWithNextSave(item, documents[i], 0, 0);
        else
            contents.push_back({item, documents[i]});
    }
    // One commit for every note: a commit rewrites the package file, so one per note would grow
    // with the notes times the package's size.
    if (!contents.empty()) {
        if (const Outcome stored = rich.storeNewItems(contents); !stored.ok) {
            undo.undo(imported.items);
            return fail(QStringLiteral("%1: the notes could not be stored (%2)").arg(path, stored.error));
        }
    }
    package.setModified(true);
    return imported;
}

} // namespace nw
