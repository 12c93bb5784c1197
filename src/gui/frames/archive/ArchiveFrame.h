#pragma once

#include "ArchiveTransfers.h"
#include "gui/EscapeToTray.h"
#include "gui/frames/ItemFrame.h"
#include "types/archive/ArchiveStorage.h"

#include <vector>

class QLabel;
class QLineEdit;
class QMenu;
class QTableView;

namespace nw::gui {

class ArchiveListModel;
class WorkCopies;

// The editor of archive items (`TframeArchive`): the list of the item's stored files, with
// adding (also by dropping files on the list), opening with the desktop's program, extracting,
// reloading, deleting and the entry properties. Every command writes at once (the files into the
// package, the records into the archive part); the item is then marked changed, so leaving it
// gives it a new modify time and the package save writes the part.
//
// Copies run on a worker thread (ArchiveTransfers). Their outcomes are applied by entry and item,
// never by "the row shown", so an outcome that arrives after the user moved on still lands in the
// right record.
class ArchiveFrame : public ItemFrame
{
    Q_OBJECT

public:
    explicit ArchiveFrame(const FrameContext& context, QWidget* parent = nullptr);
    ~ArchiveFrame() override;

    void LoadPart() override;
    void ShowItem(const TNodeData& item) override;
    bool StoreItem() override;
    void ClearEditor() override;
    bool isChanged() const override { return changed_; }
    bool leavingPackage() override;

    // The commands, also for tests. Multi-row commands act on the selected rows in list order;
    // the others on the focused row.
    void addFiles(const QStringList& paths);
    void addFile(); // "Add File": the open dialog
    void openEntry();
    void extractAs();
    void extract(bool newerOnly);
    void reload(bool newerOnly);
    void reloadFrom();
    void deleteEntry();
    void showProperties();
    // The store-back bar's answers for the first changed work copy it offers.
    void storeBackOffered();
    void keepOfferedCopy();

    QTableView& list() const { return *vstArchive_; }
    ArchiveListModel& rows() const { return *rows_; }
    QLineEdit& filterBox() const { return *edtFilter_; }
    QWidget& storeBackBar() const { return *barStoreBack_; }
    WorkCopies& workCopies() const { return *workCopies_; }
    ArchiveTransfers& transfers() const { return *transfers_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildMenu();
    void fitColumns();
    void listKey(int key, const QString& text);
    void placeFilterBox();
    std::vector<rArchive> selectedEntries() const;
    std::optional<rArchive> focusedEntry() const;
    qint32 shownId() const;
    // The entry's bytes written to the target, with a balloon when done.
    ArchiveJob extractJob(const rArchive& entry, const QString& target);
    // An entry's bytes taken again from the file; the record, the row and the item follow.
    ArchiveJob reloadJob(const rArchive& entry, const QString& filePath);
    void entryRefreshed(const rArchive& refreshed);
    void itemChanged(qint32 treeId);
    // What the user is told of a copy that failed; nothing for one that went well or was
    // cancelled.
    static QString problemOf(const ArchiveFiles::Copied& copied);
    void offerStoreBack();
    // Offers the changed copies of the item (0: of every item) one by one; false when the user
    // cancelled.
    bool resolveChangedCopies(qint32 treeId, bool withCancel);
    void storeCopyNow(const QString& path, qint32 entryId);

    ArchiveStorage storage_;
    bool changed_ = false;
    QTableView* vstArchive_ = nullptr;
    ArchiveListModel* rows_ = nullptr;
    QLineEdit* edtFilter_ = nullptr;
    QMenu* popArchive_ = nullptr;
    QWidget* barStoreBack_ = nullptr;
    QLabel* lblStoreBack_ = nullptr;
    ArchiveTransfers* transfers_ = nullptr;
    WorkCopies* workCopies_ = nullptr;
    EscapeToTray escape_;
};

} // namespace nw::gui
