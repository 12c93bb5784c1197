/*
 * Carries out the main window's package commands: opening a package (inline for small files, or on
 * a background thread behind a modal progress box for large ones), starting an untitled package,
 * saving and compacting. Every path that replaces or writes the package first takes the file's
 * lock through lockPackage, then swaps the shown tree, bookmarks and focus inside an
 * ItemNavigator::BusyScope. lock_ and lockedPath_ remember the lock this window holds, so
 * reopening or saving the same file does not try to lock it twice. An untitled package lives in a
 * placeholder file in the program folder until Save As names it. A save that purges deleted
 * content rebuilds the tree and restores its expansion and scroll position.
 */
#include "PackageCommands.h"
#include "PackageReading.h"
#include "WaitCursor.h"

#include "BalloonHint.h"
#include "ItemNavigator.h"
#include "ItemTreeModel.h"
#include "ItemTreeView.h"
#include "MainWindow.h"
#include "Prompts.h"

#include "store/PackageLock.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>
#include <QScrollBar>

namespace nw::gui {

namespace {

// The caption of every box and window this file shows.
QString title()
{
    return QStringLiteral("Nodewright");
}

// Shows that a package is being read and keeps every other window still meanwhile. It cannot be
// cancelled or closed: the read would go on and replace the package under the user's hands.
class ReadingProgress : public QProgressDialog
{
public:
    // A null cancel text leaves the dialog without a cancel button. The range 0 to 0 turns the bar
    // into a busy indicator, since the read's progress is not known.
    ReadingProgress(const QString& path, QWidget* parent)
        : QProgressDialog(QStringLiteral("Opening %1 ...").arg(QDir::toNativeSeparators(path)), QString(), 0, 0, parent)
    {
        setObjectName(QStringLiteral("OpeningPackage"));
        setWindowTitle(title());
        setWindowModality(Qt::ApplicationModal);
        // With a minimum duration of 0 the dialog appears at once, not after QProgressDialog's
        // usual delay.
        setMinimumDuration(0);
    }

    // Empty, so Escape cannot dismiss the dialog. Together with the ignored close event, only the
    // finished handler in openPackage removes it.
    void reject() override {}

protected:
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

} // namespace

PackageCommands::PackageCommands(MainWindow& window) : window_(window) {}

PackageCommands::~PackageCommands() = default;

// Shared by every window. It starts at the default of 512 × 1024 = 524288 bytes.
qint64 PackageCommands::backgroundReadBytes_ = PackageCommands::defaultBackgroundReadBytes;

bool PackageCommands::lockPackage(const QString& path, std::unique_ptr<PackageLock>& taken)
{
    // Lock files are compared rather than paths, so two spellings of the one package path count as
    // the lock this window already holds. In that case `taken` stays empty, and callers leave
    // lock_ as it is.
    if (lock_ && PackageLock::lockFilePath(path) == PackageLock::lockFilePath(lockedPath_))
        return true;
    taken = std::make_unique<PackageLock>(path);
    if (taken->isHeld())
        return true;
    // A non-empty problem says why locking failed and gets its own message. An empty one is
    // reported as the package being open in another window.
    const QString problem = taken->problem();
    taken.reset();
    if (!problem.isEmpty()) {
        Prompts::instance().warning(&window_, title(), QStringLiteral("%1 cannot be locked: %2").arg(path, problem));
        return false;
    }
    Prompts::instance().warning(&window_, title(),
                                QStringLiteral("%1 is open in another Nodewright window. Close it there first, so "
                                               "that neither saves over the other's changes.")
                                    .arg(path));
    return false;
}

QString PackageCommands::openFilter()
{
    return QStringLiteral("Nodewright Documents (*.zxx *.ZXX);;All Files (*)");
}

QString PackageCommands::saveFilter()
{
    return QStringLiteral("Nodewright Package (*.zxx *.ZXX);;All Files (*)");
}

QString PackageCommands::placeholderPath() const
{
    // The untitled package's file is New.zxx in the program folder, the same for every untitled
    // start.
    return QDir(window_.programFolder()).filePath(QStringLiteral("New.zxx"));
}

bool PackageCommands::isUntitled() const
{
    const QString path = window_.package().path();
    // Absolute paths are compared, so a relative or differently spelled path to the placeholder
    // still counts as untitled. An empty path counts as untitled too.
    return path.isEmpty() || QFileInfo(path).absoluteFilePath() == QFileInfo(placeholderPath()).absoluteFilePath();
}

bool PackageCommands::confirmLeavingPackage()
{
    // Both steps must succeed before anything is asked. The navigator may refuse to leave, and the
    // shown item is stored before the modified check below.
    if (!window_.navigator().leavingPackage() || !window_.navigator().StoreCurrentItem())
        return false;
    // An unmodified package is left without a question.
    if (!window_.package().isModified())
        return true;
    const QMessageBox::StandardButton answer = Prompts::instance().question(
        &window_, title(), QStringLiteral("Changes have been made\n\rWould you like to save?"),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    if (answer == QMessageBox::Cancel)
        return false;
    // Yes leaves only when the save succeeded, including any Save As it opens. No leaves and drops
    // the changes.
    if (answer == QMessageBox::Yes)
        return save();
    return true;
}

bool PackageCommands::openPackageAt(const QString& path)
{
    WaitCursor wait;
    std::unique_ptr<PackageLock> lock;
    // The lock is taken before reading, so a package open elsewhere is refused before any read
    // time is spent. After a failed read, the lock passed on is released when showReadPackage
    // returns.
    if (!lockPackage(path, lock))
        return false;
    // Read into a fresh package first: a file that is not a package costs nothing.
    return showReadPackage(path, readPackage(path, window_.packageOptions()), std::move(lock));
}

void PackageCommands::openPackage(const QString& path, const std::function<void(bool opened)>& then)
{
    // With the default limit, a file of 307200 bytes is opened here at once and one of 614400
    // bytes in the background. A missing file reports size 0 and also goes this way, where
    // readPackage's error is shown.
    if (QFileInfo(path).size() < backgroundReadBytes_) {
        then(openPackageAt(path));
        return;
    }
    // The lock sits in a shared holder so the finished handler, which Qt keeps and may copy, keeps
    // it alive until the read ends and then moves it out exactly once.
    auto lock = std::make_shared<std::unique_ptr<PackageLock>>();
    if (!lockPackage(path, *lock)) {
        then(false);
        return;
    }
    auto* read = new BackgroundPackageRead(path, window_.packageOptions(), this);
    // reading_ is a QPointer, so isReading turns false both when it is cleared in the handler and
    // when the object is deleted.
    reading_ = read;
    // Modal, so nothing can change the package on show while the new one is read; the window
    // still repaints and the bar moves.
    auto* progress = new ReadingProgress(path, &window_);
    progress->show();
    // Both deletions are deferred until after this handler returns, so read's path and result can
    // still be taken below. The read's destructor then only waits on a thread that has already
    // finished.
    connect(read, &BackgroundPackageRead::finished, this, [this, read, progress, lock, then] {
        progress->deleteLater();
        reading_ = nullptr;
        read->deleteLater();
        then(showReadPackage(read->path(), read->takeResult(), std::move(*lock)));
    });
    read->start();
}

bool PackageCommands::showReadPackage(const QString& path, ReadPackage read, std::unique_ptr<PackageLock> lock)
{
    // A failed read leaves the open package, the tree and the lock untouched.
    if (!read.package) {
        Prompts::instance().warning(&window_, title(), read.error);
        return false;
    }
    ItemNavigator& navigator = window_.navigator();
    const std::vector<LoadedItem>& topLevel = read.topLevel;
    {
        // Inside the busy scope, the editors and the old model are emptied before the new package
        // is moved in. The model is then rebuilt from the top-level records read with it.
        ItemNavigator::BusyScope busy(navigator);
        navigator.ClearEditors();
        window_.model().clear();
        window_.package() = std::move(*read.package);
        window_.model().resetTopLevel(topLevel);
        window_.model().setBookmarks(window_.package().settings().bookmarks);
        window_.applyTreeWidth(window_.package().settings().vstWidth);
        window_.settings().lastFile = path;
        // A null lock means this window already held the file's lock, so lock_ and lockedPath_
        // keep their values. Otherwise the assignment releases the old package's lock.
        if (lock) {
            lock_ = std::move(lock);
            lockedPath_ = path;
        }
        // The item of the last top-level record gets the focus, as the tree is built in record order.
        if (!topLevel.empty())
            window_.tree().setCurrentIndex(window_.model().indexOfItem(topLevel.back().data.ItemID));
    }
    showReadWarnings();
    bool focused = false;
    if (window_.settings().loadLast) {
        bool ok = false;
        // A stored lastNode of "42" goes to item 42. An empty or non-numeric value fails toInt,
        // and the focus stays where the tree put it.
        const qint32 last = window_.package().settings().lastNode.toInt(&ok);
        if (ok)
            focused = navigator.GoToItem(last);
    }
    // When no stored item was reached, focusChanged is still called for whatever item the tree has
    // current.
    if (!focused)
        navigator.focusChanged();
    window_.setModified(false);
    window_.RefreshStatus();
    return true;
}

void PackageCommands::showReadWarnings()
{
    // All read warnings are shown in one box, one per line.
    const QStringList warnings = window_.package().readWarnings();
    if (!warnings.isEmpty())
        Prompts::instance().warning(&window_, title(), warnings.join(QLatin1Char('\n')));
}

void PackageCommands::open()
{
    const QString path =
        Prompts::instance().openFileName(&window_, QStringLiteral("Open"), window_.package().path(), openFilter());
    // The file is chosen before leaving is confirmed, so cancelling the dialog asks nothing. The
    // callback ignores the outcome because failures are already reported with their own messages.
    if (path.isEmpty() || !confirmLeavingPackage())
        return;
    openPackage(path, [](bool) {});
}

void PackageCommands::newPackage()
{
    if (!confirmLeavingPackage())
        return;
    // The save finds the package untitled and so goes through Save As, asking for the new
    // package's name at once.
    startUntitled();
    save();
}

void PackageCommands::startUntitled()
{
    // Must run before OpenPackage is called on the placeholder path below.
    setAsideLeftoverPlaceholder();
    {
        ItemNavigator::BusyScope busy(window_.navigator());
        window_.navigator().ClearEditors();
        window_.package().setOptions(window_.packageOptions());
        window_.package().ResetPackage();
        // A failure to open the placeholder is reported, but the untitled package is still put in
        // place.
        if (const OpenOutcome opened = window_.package().OpenPackage(placeholderPath()); !opened.ok)
            Prompts::instance().warning(&window_, title(), opened.error);
        // An untitled package holds no lock; resetting lock_ releases the previous package's lock.
        lock_.reset();
        lockedPath_.clear();
        window_.model().resetTopLevel({});
        window_.model().setBookmarks(window_.package().settings().bookmarks);
    }
    window_.setModified(false);
    window_.RefreshStatus();
}

void PackageCommands::setAsideLeftoverPlaceholder()
{
    // Content stored in an untitled package that was never saved under a name (the program ended,
    // a Save As was cancelled) is kept under a name of its own: never taken for the new package,
    // never thrown away.
    const QString placeholder = placeholderPath();
    if (!QFileInfo::exists(placeholder))
        return;
    const QString kept =
        QDir(window_.programFolder())
            .filePath(QStringLiteral("New (unsaved %1).zxx")
                          .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh-mm-ss-zzz"))));
    // If the rename fails, the file stays where it is and nothing is said.
    if (QFile::rename(placeholder, kept)) {
        Prompts::instance().information(
            &window_, title(),
            QStringLiteral("An untitled package that was never saved has been kept as %1.").arg(kept));
    }
}

bool PackageCommands::save()
{
    if (isUntitled()) {
        const bool saved = saveAs();
        // Once Save As has carried the content to its new name, the placeholder is removed, so the
        // next untitled start finds nothing to set aside.
        if (saved)
            QFile::remove(placeholderPath());
        return saved;
    }
    // A named package is written in place under the name it already has.
    return saveTo(window_.package().path(), false);
}

bool PackageCommands::saveAs()
{
    // An untitled package proposes New Container.zxx in the program folder rather than its
    // placeholder name.
    const QString proposed = isUntitled() ? QDir(window_.programFolder()).filePath(QStringLiteral("New Container.zxx"))
                                          : window_.package().path();
    const QString path = Prompts::instance().saveFileName(&window_, QStringLiteral("Save As"), proposed, saveFilter(),
                                                          QStringLiteral("zxx"));
    // A cancelled dialog writes nothing and returns false.
    if (path.isEmpty()) {
        window_.RefreshStatus();
        return false;
    }
    return saveTo(path, true);
}

bool PackageCommands::saveTo(const QString& path, bool asNewName)
{
    ItemNavigator& navigator = window_.navigator();
    // A shown item that cannot be stored stops the save before anything is locked or written.
    if (!navigator.StoreCurrentItem())
        return false;
    navigator.savePartsOfFrames();
    std::unique_ptr<PackageLock> lock;
    // The file the save writes: the open one, or the name Save As was given.
    if (!lockPackage(path, lock))
        return false;
    const TNodeData* focused = window_.model().nodeData(window_.tree().currentIndex());
    // Taken before saving, because a purge rebuilds the tree; -1 when no item is current.
    const qint32 focusedId = focused ? focused->ItemID : -1;

    SaveOutcome outcome;
    QString compactionProblem;
    {
        WaitCursor wait;
        ItemNavigator::BusyScope busy(navigator);
        window_.package().setOptions(window_.packageOptions());
        window_.writeLayoutTo(window_.package().settings());
        // Read before the save, which can move the package's path away from the placeholder.
        const bool untitled = isUntitled();
        // Staged before writing. A staging problem does not stop the save; it is only added to the
        // warnings afterwards.
        compactionProblem = stageCompactionIfWanted();
        // An untitled package's content members already sit in the placeholder file; Save As
        // carries them over from there.
        outcome =
            asNewName ? window_.package().savePackageAs(path) : window_.package().SavePackage(withoutExtension(path));
        // A failed Save As of an untitled package is pointed back at the placeholder, so it stays
        // untitled and the next save asks for a name again.
        if (!outcome.ok && asNewName && untitled)
            window_.package().SetPackagePath(placeholderPath());
    }
    // On failure, any lock taken for this save is released as `lock` goes out of scope, and the
    // package keeps its unsaved changes.
    if (!outcome.ok) {
        Prompts::instance().warning(&window_, title(),
                                    QStringLiteral("The package was not saved.\n%1\nYour changes are still here; you "
                                                   "can save them under another name.")
                                        .arg(outcome.error));
        window_.RefreshStatus();
        return false;
    }
    window_.settings().lastFile = window_.package().path();
    // A lock taken for a new name replaces lock_, and the old file's lock is released with it.
    if (lock) {
        lock_ = std::move(lock);
        lockedPath_ = window_.package().path();
    }
    // Only a save that purged deleted content needs the tree rebuilt. The id captured before the
    // save picks the item to return to.
    if (outcome.purged)
        reopenAfterPurge(focusedId);
    window_.setModified(false);
    window_.RefreshStatus();
    // The balloon shows for 2000 ms.
    BalloonHint::showAtCursor(QStringLiteral("Successfully Saved"),
                              QStringLiteral("Saved: ") + window_.package().path(), 2000);
    if (!compactionProblem.isEmpty())
        outcome.warnings
            << QStringLiteral("The content of the deleted items is still in the package: %1").arg(compactionProblem);
    if (!outcome.warnings.isEmpty())
        Prompts::instance().warning(&window_, title(), outcome.warnings.join(QLatin1Char('\n')));
    return true;
}

bool PackageCommands::compactsOnSave() const
{
    Package& package = window_.package();
    const int setting = window_.settings().compactOnSave;
    // When nothing has been deleted since the last save, or the setting is Never, there is no
    // compaction.
    if (package.deletedItems().empty() || setting == AppSettings::CompactNever)
        return false;
    if (setting == AppSettings::CompactAfterDeleting)
        return true;
    // Protected content is what must not linger in the file after its item is gone.
    TXMLNWRootListDef& list = package.mainList();
    const std::set<qint32>& deleted = package.deletedItems();
    for (int position = 0; position < list.count(); ++position) {
        const TXMLNWRootDef record = list.record(position);
        const std::optional<qint32> id = record.getNwItemID();
        if (id && deleted.count(*id) && !record.getNwPassword().isEmpty())
            return true;
    }
    return false;
}

QString PackageCommands::stageCompactionIfWanted()
{
    if (!compactsOnSave())
        return {};
    const CompactOutcome staged = window_.package().stageCompactionForSave();
    // The result is empty both when no compaction was wanted and when staging succeeded.
    return staged.ok ? QString() : staged.error;
}

namespace {

// The items whose nodes are open, parents before their children.
std::vector<qint32> expandedItems(const QTreeView& tree, const ItemTreeModel& model)
{
    // The stack starts at the invalid root index, which is walked but never recorded.
    std::vector<qint32> expanded;
    std::vector<QModelIndex> pending{QModelIndex()};
    while (!pending.empty()) {
        const QModelIndex parent = pending.back();
        pending.pop_back();
        if (parent.isValid()) {
            // A collapsed node is skipped with its whole subtree, because its children are never
            // pushed.
            if (!tree.isExpanded(parent))
                continue;
            if (const TNodeData* data = model.nodeData(parent))
                expanded.push_back(data->ItemID);
        }
        // Rows are pushed last to first so they pop in row order. For example, root rows A (open,
        // with an open child A1) and B (open) give A, A1, B.
        for (int row = model.rowCount(parent) - 1; row >= 0; --row)
            pending.push_back(model.index(row, 0, parent));
    }
    return expanded;
}

} // namespace

void PackageCommands::reopenAfterPurge(qint32 focusedItemId)
{
    // Purging renumbers record positions, so the tree is built anew from the saved package, and
    // opened and scrolled as it was.
    ItemNavigator& navigator = window_.navigator();
    // Expansion and scroll position are captured before the package is reopened.
    const std::vector<qint32> expanded = expandedItems(window_.tree(), window_.model());
    const int scrolled = window_.tree().verticalScrollBar()->value();
    {
        ItemNavigator::BusyScope busy(navigator);
        navigator.ClearEditors();
        // A failed reopen is reported, and the tree is still rebuilt from the records it returned.
        const OpenOutcome reopened = window_.package().OpenPackage(window_.package().path());
        if (!reopened.ok)
            Prompts::instance().warning(&window_, title(), reopened.error);
        window_.model().resetTopLevel(reopened.topLevel);
        window_.model().setBookmarks(window_.package().settings().bookmarks);
        // Parents come before children in `expanded`, so each parent is expanded before its
        // children are loaded.
        for (const qint32 itemId : expanded) {
            const QModelIndex index = window_.model().loadItem(itemId);
            if (index.isValid())
                window_.tree().expand(index);
        }
    }
    // With no former focus, or one that can no longer be reached, the first top-level row becomes
    // current if there is one.
    if (focusedItemId < 0 || !navigator.GoToItem(focusedItemId)) {
        if (window_.model().rowCount() > 0)
            window_.tree().setCurrentIndex(window_.model().index(0, 0));
        navigator.focusChanged();
    }
    // Going to the item laid the tree out; the view goes back to where it was.
    window_.tree().verticalScrollBar()->setValue(scrolled);
}

void PackageCommands::compact()
{
    WaitCursor wait;
    // The shown item is stored first so its edits are part of what is compacted. The status is
    // refreshed whatever the outcome.
    window_.navigator().StoreCurrentItem();
    const CompactOutcome outcome = window_.package().CompactPackage();
    window_.RefreshStatus();
    if (outcome.ok)
        BalloonHint::showAtCursor(QStringLiteral("Successfully Compacted"), QStringLiteral("Compact"), 5000);
    else
        BalloonHint::showAtCursor(QStringLiteral("Compact Un-Successful"), QStringLiteral("Compact"), 5000);
}

} // namespace nw::gui
