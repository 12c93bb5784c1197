/*
 * Shows the files stored under an archive item in a sortable, filterable table and runs every
 * command on them as jobs. Adding, reloading and extracting build ArchiveJob values whose done
 * callbacks update the storage, the rows and the changed state, and ArchiveTransfers runs the jobs
 * against storage_.files(). Opening an entry extracts a work copy that WorkCopies watches; when
 * the copy changes, a bar above the table offers to store it back. Leaving the item or the package
 * asks about every changed copy. Typing in the table opens a filter box over its lower edge.
 */
#include "ArchiveFrame.h"

#include "ArchiveListModel.h"
#include "ArchivePropertiesDialog.h"
#include "WorkCopies.h"

#include "gui/BalloonHint.h"
#include "gui/DesktopOpener.h"
#include "gui/FontSettings.h"
#include "gui/Prompts.h"
#include "store/AppSettings.h"
#include "store/Package.h"
#include "store/WorkFolder.h"
#include "types/common/LocaleDateFormat.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace nw::gui {

namespace {

// Milliseconds the success balloons stay visible.
constexpr int balloonTime = 1000;

QString title()
{
    return QStringLiteral("Nodewright");
}

// A path of the Windows program that wrote older packages ("C:\docs\a.doc"): its folder never
// exists here.
bool isWindowsPath(const QString& path)
{
    // A backslash anywhere, or a letter followed by a colon at the start, marks such a path;
    // "C:\docs\a.doc" matches on both counts.
    return path.contains(QLatin1Char('\\')) ||
           (path.size() >= 2 && path.at(1) == QLatin1Char(':') && path.at(0).isLetter());
}

// The folder part of a source path with its trailing separator, as the message names it.
QString folderPart(const QString& path)
{
    // The last separator of either kind decides the cut, so "C:\docs\a.doc" gives "C:\docs\". With
    // no separator, lastIndexOf returns -1, cut + 1 is 0, and the result is empty.
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.left(cut + 1);
}

bool folderExists(const QString& path)
{
    // Such paths are reported as missing without touching the file system; any other path needs
    // its parent folder to be an existing directory.
    return !isWindowsPath(path) && QFileInfo(QFileInfo(path).absolutePath()).isDir();
}

// Whole seconds, as the stored dates hold them.
qint64 secondsOf(const QDateTime& moment)
{
    // An invalid moment maps to the lowest qint64, so it compares as older than any real date in
    // the newer-only checks.
    return moment.isValid() ? moment.toSecsSinceEpoch() : std::numeric_limits<qint64>::min();
}

QString allFiles()
{
    return QStringLiteral("All Files (*)");
}

} // namespace

// storage_ is bound to the context's package, so the context must carry one. edtFilter_ is a child
// of the table, so it floats over the rows.
ArchiveFrame::ArchiveFrame(const FrameContext& context, QWidget* parent)
    : ItemFrame(context, parent), storage_(*context.package), vstArchive_(new QTableView(this)),
      rows_(new ArchiveListModel(this)), edtFilter_(new QLineEdit(vstArchive_)),
      transfers_(new ArchiveTransfers(this, title())), workCopies_(new WorkCopies(this))
{
    setObjectName(QStringLiteral("TframeArchive"));

    barStoreBack_ = new QWidget(this);
    barStoreBack_->setObjectName(QStringLiteral("barStoreBack"));
    barStoreBack_->setAutoFillBackground(true);
    // The store-back bar uses the tooltip colours to stand out from the list, and it stays hidden
    // until offerStoreBack finds a changed copy.
    barStoreBack_->setBackgroundRole(QPalette::ToolTipBase);
    lblStoreBack_ = new QLabel(barStoreBack_);
    lblStoreBack_->setForegroundRole(QPalette::ToolTipText);
    auto* store = new QPushButton(QStringLiteral("Store as New Version"), barStoreBack_);
    store->setObjectName(QStringLiteral("btnStoreBack"));
    auto* keep = new QPushButton(QStringLiteral("Not Now"), barStoreBack_);
    keep->setObjectName(QStringLiteral("btnKeepCopy"));
    connect(store, &QPushButton::clicked, this, &ArchiveFrame::storeBackOffered);
    connect(keep, &QPushButton::clicked, this, &ArchiveFrame::keepOfferedCopy);
    auto* bar = new QHBoxLayout(barStoreBack_);
    bar->setContentsMargins(6, 3, 6, 3);
    bar->addWidget(lblStoreBack_, 1);
    bar->addWidget(store);
    bar->addWidget(keep);
    barStoreBack_->hide();

    vstArchive_->setObjectName(QStringLiteral("vstArchive"));
    vstArchive_->setModel(rows_);
    vstArchive_->verticalHeader()->hide();
    vstArchive_->verticalHeader()->setDefaultSectionSize(vstArchive_->fontMetrics().height() + 6);
    vstArchive_->setShowGrid(true);
    vstArchive_->setWordWrap(false);
    vstArchive_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    vstArchive_->setSelectionBehavior(QAbstractItemView::SelectRows);
    vstArchive_->setContextMenuPolicy(Qt::CustomContextMenu);
    vstArchive_->setAcceptDrops(true);
    vstArchive_->setDropIndicatorShown(false);
    vstArchive_->setDragDropMode(QAbstractItemView::DropOnly);
    QHeaderView* header = vstArchive_->horizontalHeader();
    header->setSectionsMovable(true);
    header->setStretchLastSection(false);
    // Section -1 shows no sort arrow, so rows start in the model's order until a header is
    // clicked.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    header->setSortIndicatorShown(true);
    header->setSectionsClickable(true);
    vstArchive_->setSortingEnabled(true);
    header->setMinimumSectionSize(30);
    fitColumns();
    header->setSectionResizeMode(ArchiveListModel::FileNameColumn, QHeaderView::Interactive);
    // The filter on the table catches its keys and the one on the viewport catches its double
    // clicks; eventFilter tells them apart.
    vstArchive_->installEventFilter(this);
    vstArchive_->viewport()->installEventFilter(this);

    edtFilter_->setObjectName(QStringLiteral("edtFilter"));
    edtFilter_->hide();
    edtFilter_->installEventFilter(this);
    // Each edit in the filter box refilters the rows at once.
    connect(edtFilter_, &QLineEdit::textChanged, rows_, &ArchiveListModel::setFilter);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(barStoreBack_);
    layout->addWidget(vstArchive_, 1);

    buildMenu();
    connect(vstArchive_, &QTableView::customContextMenuRequested, this, [this](const QPoint& at) {
        // A right click selects the row under it, as a left click would.
        const QModelIndex hit = vstArchive_->indexAt(at);
        if (hit.isValid() && !vstArchive_->selectionModel()->isRowSelected(hit.row(), {}))
            vstArchive_->setCurrentIndex(hit);
        popArchive_->popup(vstArchive_->viewport()->mapToGlobal(at));
    });
    connect(vstArchive_, &QTableView::doubleClicked, this, [this] { openEntry(); });
    // Files dropped on the table take the same path as "Add File".
    connect(rows_, &ArchiveListModel::filesDropped, this, &ArchiveFrame::addFiles);
    // Any change seen in a watched work copy re-checks whether the bar should show.
    connect(workCopies_, &WorkCopies::copyChanged, this, [this] { offerStoreBack(); });

    const ScreenFont main = screenFont(context.settings->mainFont);
    ScreenFont high = screenFont(context.settings->highFont);
    // As the tree shows its matches: the highlight font, in bold.
    high.font.setBold(true);
    rows_->setFonts(main.font, main.color, high.font, high.color);
}

ArchiveFrame::~ArchiveFrame() = default;

void ArchiveFrame::fitColumns()
{
    // The pixel widths were set for a small font: the date and the version always show whole, in
    // the list's font and the desktop's form of a date.
    const QFontMetrics metrics(vstArchive_->font());
    // Two digit widths plus 8 pixels; with a 7-pixel digit this gives 22.
    const int padding = 2 * metrics.horizontalAdvance(QLatin1Char('0')) + 8;
    // A sample date and time with two-digit day, hour and minute, measured in the locale's format,
    // sizes the date column.
    const int date = metrics.horizontalAdvance(localeDateTimeText(QDateTime(QDate(2000, 12, 28), QTime(22, 58))));
    const int version =
        std::max(metrics.horizontalAdvance(QStringLiteral("9999")),
                 vstArchive_->horizontalHeader()->fontMetrics().horizontalAdvance(QStringLiteral("Ver")));
    // The name column and the last two columns are fixed. The date and version columns keep their
    // minimums of 130 and 30 unless text plus padding needs more: a 120-pixel date plus 22 gives
    // 142.
    const int widths[] = {260, std::max(130, date + padding), std::max(30, version + padding), 400, 100};
    for (int column = 0; column < ArchiveListModel::ColumnCount; ++column)
        vstArchive_->horizontalHeader()->resizeSection(column, widths[column]);
}

void ArchiveFrame::buildMenu()
{
    popArchive_ = new QMenu(this);
    popArchive_->setObjectName(QStringLiteral("popArchive"));
    // Each action gets an object name and runs the given lambda, with this frame as the
    // connection's context.
    auto add = [this](QMenu* menu, const char* name, const QString& text, auto slot) {
        QAction* action = menu->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    add(popArchive_, "mnuAddFile", QStringLiteral("Add File"), [this] { addFile(); });
    add(popArchive_, "mnuDelete", QStringLiteral("Delete"), [this] { deleteEntry(); });
    popArchive_->addSeparator();
    QMenu* reloads = popArchive_->addMenu(QStringLiteral("Reload File"));
    reloads->setObjectName(QStringLiteral("mnuReloadFile"));
    add(reloads, "mnuReloadFrom", QStringLiteral("Reload From"), [this] { reloadFrom(); });
    add(reloads, "mnuReload", QStringLiteral("Reload"), [this] { reload(false); });
    add(reloads, "mnuReloadNewer", QStringLiteral("Reload Newer Only"), [this] { reload(true); });
    QMenu* extracts = popArchive_->addMenu(QStringLiteral("Extract"));
    extracts->setObjectName(QStringLiteral("mnuExtractMenu"));
    add(extracts, "mnuExtractAs", QStringLiteral("Extract As"), [this] { extractAs(); });
    add(extracts, "mnuExtract", QStringLiteral("Extract"), [this] { extract(false); });
    add(extracts, "mnuExtractNewer", QStringLiteral("Extract Newer only"), [this] { extract(true); });
    popArchive_->addSeparator();
    add(popArchive_, "mnuProperties", QStringLiteral("Properties"), [this] { showProperties(); });
}

void ArchiveFrame::LoadPart()
{
    // A part that fails to load is reported and the frame carries on; isPartDamaged then decides
    // whether the list can be used.
    if (const Outcome loaded = storage_.LoadPart(); !loaded.ok)
        Prompts::instance().warning(this, title(), loaded.error);
}

void ArchiveFrame::ShowItem(const TNodeData& item)
{
    setShownItem(item);
    // A list sorted for the last item starts in stored order for this one.
    vstArchive_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // The rows come from the storage for this item and replace whatever the previous item left.
    rows_->setEntries(storage_.ShowItem(item.ItemID));
    // Without readable records nothing can be added or changed without being lost.
    vstArchive_->setEnabled(!storage_.isPartDamaged());
    if (rows_->rowCount() > 0)
        vstArchive_->setCurrentIndex(rows_->index(0, 0));
    changed_ = false;
    // A copy of this item that changed while another item was shown brings its bar back here.
    offerStoreBack();
}

bool ArchiveFrame::StoreItem()
{
    // Every command has written already; the main window touches the item.
    changed_ = false;
    return true;
}

void ArchiveFrame::ClearEditor()
{
    // Copies still running end first: their outcomes land before the questions below.
    transfers_->waitForIdle();
    if (const std::optional<TNodeData> shown = shownItem()) {
        // Without Cancel, each changed copy is either stored or kept, never discarded, because
        // leaving an item cannot be refused.
        resolveChangedCopies(shown->ItemID, false);
        // Copies of the item left stay on disk only while the user still works on them.
        workCopies_->discardLeftBehind(shown->ItemID);
    }
    forgetShownItem();
    rows_->clear();
    // The filter belongs to the item being left, so the next list starts unfiltered.
    edtFilter_->clear();
    edtFilter_->hide();
    barStoreBack_->hide();
    changed_ = false;
}

bool ArchiveFrame::leavingPackage()
{
    transfers_->waitForIdle();
    // Tree id 0 asks about changed copies of every item and offers Cancel. A Cancel stops the
    // leave with everything as it was.
    if (!resolveChangedCopies(0, true))
        return false;
    // Unchanged copies are discarded only after every question has been answered.
    workCopies_->discardUnchanged();
    return true;
}

qint32 ArchiveFrame::shownId() const
{
    const std::optional<TNodeData> shown = shownItem();
    // 0 means no item is shown; addFiles and offerStoreBack treat it as nothing to act on.
    return shown ? shown->ItemID : 0;
}

void ArchiveFrame::itemChanged(qint32 treeId)
{
    // The shown item is touched when it is left; another one (a copy that ended after the user
    // moved on) at once.
    if (treeId == shownId())
        changed_ = true;
    else
        emit itemStored(treeId);
}

QString ArchiveFrame::problemOf(const ArchiveFiles::Copied& copied)
{
    // A success and a cancel both give an empty string, so neither produces a message.
    return copied.ok || copied.cancelled ? QString() : copied.error;
}

std::vector<rArchive> ArchiveFrame::selectedEntries() const
{
    std::vector<int> selected;
    for (const QModelIndex& index : vstArchive_->selectionModel()->selectedRows())
        selected.push_back(index.row());
    // selectedRows comes in selection order; sorting by row runs the commands from top to bottom.
    std::sort(selected.begin(), selected.end());
    std::vector<rArchive> entries;
    entries.reserve(selected.size());
    for (int row : selected)
        entries.push_back(rows_->entry(row));
    return entries;
}

std::optional<rArchive> ArchiveFrame::focusedEntry() const
{
    const QModelIndex current = vstArchive_->currentIndex();
    // The row check stops a stale current index from reaching past the rows.
    if (!current.isValid() || current.row() >= rows_->rowCount())
        return std::nullopt;
    return rows_->entry(current.row());
}

void ArchiveFrame::addFile()
{
    const QStringList paths =
        Prompts::instance().openFileNames(this, QStringLiteral("Add File"), QString(), allFiles());
    addFiles(paths);
}

void ArchiveFrame::addFiles(const QStringList& paths)
{
    const qint32 owner = shownId();
    // Nothing is added when no item is shown, when the path list is empty, or when the part is
    // damaged.
    if (!owner || paths.isEmpty() || storage_.isPartDamaged())
        return;
    std::vector<ArchiveJob> jobs;
    QStringList folders;
    for (const QString& path : paths) {
        // Folders are collected for one message after the loop instead of stopping it.
        if (QFileInfo(path).isDir()) {
            folders << QDir::toNativeSeparators(path);
            continue;
        }
        // When no entry number is left, the loop stops; the jobs for the files before it still
        // run.
        const std::optional<rArchive> entry = storage_.newEntry(path, owner);
        if (!entry) {
            Prompts::instance().warning(this, title(), QStringLiteral("Every archive entry number is in use."));
            break;
        }
        ArchiveJob job;
        job.kind = ArchiveJob::Store;
        job.filePath = path;
        job.entryId = entry->ItemID;
        job.label = QStringLiteral("Storing %1 ...").arg(entry->FileName);
        // The record is added only after its file was copied, so a failed copy leaves no entry
        // behind. The row is appended only if this item is still the one shown.
        job.done = [this, added = *entry](const ArchiveFiles::Copied& copied) {
            if (!copied.ok)
                return problemOf(copied);
            storage_.AddRecord(added);
            if (added.TreeID == shownId())
                rows_->appendEntry(added);
            // Marks the shown item as changed, or emits itemStored for the owning item if the user
            // has moved on.
            itemChanged(added.TreeID);
            return QString();
        };
        jobs.push_back(std::move(job));
    }
    if (!folders.isEmpty()) {
        Prompts::instance().information(
            this, title(), QStringLiteral("Folders cannot be stored, only files:\n%1").arg(folders.join('\n')));
    }
    transfers_->run(storage_.files(), std::move(jobs));
}

void ArchiveFrame::openEntry()
{
    const std::optional<rArchive> entry = focusedEntry();
    // With no focused entry, opening means adding: Enter or a double click on an empty list asks
    // for files.
    if (!entry) {
        addFile();
        return;
    }
    // The work-copy path depends only on the entry number and the file name, so opening the same
    // entry again reaches the same file.
    const QString path = WorkCopies::pathFor(entry->ItemID, entry->FileName);
    // A copy the user is still working on is opened again as it is, never overwritten.
    for (const WorkCopies::Copy& copy : workCopies_->copies()) {
        if (copy.path == path && workCopies_->isChanged(copy)) {
            openWithDesktop(QUrl::fromLocalFile(path));
            return;
        }
    }
    ArchiveJob job;
    job.kind = ArchiveJob::Extract;
    job.filePath = path;
    job.entryId = entry->ItemID;
    job.fileTime = entry->FileDate;
    job.label = QStringLiteral("Opening %1 ...").arg(entry->FileName);
    job.done = [this, opened = *entry, path](const ArchiveFiles::Copied& copied) {
        if (!copied.ok)
            return problemOf(copied);
        // The copy is watched only after a successful extract, under both the owning item and the
        // entry number.
        workCopies_->watch(opened.TreeID, opened.ItemID, path);
        if (!openWithDesktop(QUrl::fromLocalFile(path))) {
            // The user is sent to the copy: it stays when the item is left.
            workCopies_->keep(path);
            return QStringLiteral("No program is set up to open %1. A copy is at %2.").arg(opened.FileName, path);
        }
        return QString();
    };
    transfers_->run(storage_.files(), {job});
}

void ArchiveFrame::extractAs()
{
    const std::optional<rArchive> entry = focusedEntry();
    if (!entry)
        return;
    const QString suffix = QFileInfo(entry->FileName).suffix();
    // For "a.DOC" the filter reads "Filter (*.doc *.DOC);;All Files (*)"; a name without a suffix
    // gets only "All Files (*)".
    const QString filter =
        suffix.isEmpty() ? allFiles()
                         : QStringLiteral("Filter (*.%1 *.%2);;%3").arg(suffix.toLower(), suffix.toUpper(), allFiles());
    const QString target = Prompts::instance().saveFileName(this, QStringLiteral("Extract As"),
                                                            safeFileName(entry->FileName), filter, suffix);
    if (target.isEmpty())
        return;
    transfers_->run(storage_.files(), {extractJob(*entry, target)});
}

void ArchiveFrame::extract(bool newerOnly)
{
    std::vector<ArchiveJob> jobs;
    QString missingFolder;
    for (const rArchive& entry : selectedEntries()) {
        // Rows with no recorded source are skipped silently; Extract As is how they get placed.
        if (entry.Source.isEmpty())
            continue;
        // The first missing folder stops the loop, so later rows are not extracted.
        if (!folderExists(entry.Source)) {
            missingFolder = folderPart(entry.Source);
            break;
        }
        // A target that does not exist yet is older than anything stored.
        const QFileInfo target(entry.Source);
        // Compared in whole seconds: a stored 10:00:05 against a file changed at 10:00:05.7 counts
        // as equal, so the row is skipped.
        if (newerOnly && target.exists() && secondsOf(entry.FileDate) <= secondsOf(target.lastModified()))
            continue;
        jobs.push_back(extractJob(entry, entry.Source));
    }
    // The rows before the missing folder are extracted first; the message comes after them.
    transfers_->run(storage_.files(), std::move(jobs), [this, missingFolder] {
        if (!missingFolder.isEmpty()) {
            Prompts::instance().warning(
                this, title(),
                QStringLiteral("Directory: %1 does not exist\n\rCannot Extract File, Use [Extract AS]")
                    .arg(missingFolder));
        }
    });
}

ArchiveJob ArchiveFrame::extractJob(const rArchive& entry, const QString& target)
{
    ArchiveJob job;
    job.kind = ArchiveJob::Extract;
    job.filePath = target;
    job.entryId = entry.ItemID;
    job.fileTime = entry.FileDate;
    job.label = QStringLiteral("Extracting %1 ...").arg(entry.FileName);
    // Only the name and target are captured, because success needs nothing but a balloon.
    job.done = [name = entry.FileName, target](const ArchiveFiles::Copied& copied) {
        if (!copied.ok)
            return problemOf(copied);
        BalloonHint::showAtCursor(QStringLiteral("Successfully Saved to ") + target, QStringLiteral("Saved: ") + name,
                                  balloonTime);
        return QString();
    };
    return job;
}

ArchiveJob ArchiveFrame::reloadJob(const rArchive& entry, const QString& filePath)
{
    ArchiveJob job;
    job.kind = ArchiveJob::Store;
    job.filePath = filePath;
    job.entryId = entry.ItemID;
    job.label = QStringLiteral("Reloading %1 ...").arg(entry.FileName);
    job.done = [this, entry, filePath](const ArchiveFiles::Copied& copied) {
        if (!copied.ok)
            return problemOf(copied);
        // The storage returns the record refreshed from the new file; the row and the changed
        // state follow it.
        entryRefreshed(storage_.entryRefreshed(entry, filePath));
        BalloonHint::showAtCursor(QStringLiteral("Successfully Reloaded "), QStringLiteral("Saved: ") + filePath,
                                  balloonTime);
        return QString();
    };
    return job;
}

void ArchiveFrame::entryRefreshed(const rArchive& refreshed)
{
    rows_->replaceEntry(refreshed);
    itemChanged(refreshed.TreeID);
}

void ArchiveFrame::reload(bool newerOnly)
{
    std::vector<ArchiveJob> jobs;
    for (const rArchive& entry : selectedEntries()) {
        const QFileInfo source(entry.Source);
        // A recorded source that is an existing local file reloads without asking. An empty,
        // old-style or missing source asks for a file for that entry instead.
        if (!entry.Source.isEmpty() && !isWindowsPath(entry.Source) && source.isFile()) {
            // Newer-only skips the entry unless the source file's date is later, in whole seconds,
            // than the stored one.
            if (newerOnly && secondsOf(fileDateOf(entry.Source)) <= secondsOf(entry.FileDate))
                continue;
            jobs.push_back(reloadJob(entry, entry.Source));
            continue;
        }
        // One prompt per entry; cancelling it skips only that entry.
        const QString chosen = Prompts::instance().openFileName(this, QStringLiteral("Reload %1").arg(entry.FileName),
                                                                safeFileName(entry.FileName), allFiles());
        if (!chosen.isEmpty())
            jobs.push_back(reloadJob(entry, chosen));
    }
    transfers_->run(storage_.files(), std::move(jobs));
}

void ArchiveFrame::reloadFrom()
{
    const std::optional<rArchive> entry = focusedEntry();
    if (!entry)
        return;
    const QString chosen = Prompts::instance().openFileName(this, QStringLiteral("Reload From"), QString(), allFiles());
    if (chosen.isEmpty())
        return;
    transfers_->run(storage_.files(), {reloadJob(*entry, chosen)});
}

void ArchiveFrame::deleteEntry()
{
    const std::optional<rArchive> entry = focusedEntry();
    if (!entry)
        return;
    // No is the default, so Enter alone does not delete.
    const QMessageBox::StandardButton answer = Prompts::instance().question(
        this, title(), QStringLiteral("Delete \"%1\" from the archive?").arg(entry->FileName),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    // The record leaves the storage before its row leaves the list, and the item is marked changed
    // like any other command.
    storage_.DeleteEntry(*entry);
    rows_->removeEntry(entry->ItemID);
    itemChanged(entry->TreeID);
    BalloonHint::showAtCursor(QStringLiteral("Successfully Deleted "), QStringLiteral("Deleted: ") + entry->FileName,
                              balloonTime);
}

void ArchiveFrame::showProperties()
{
    const std::optional<rArchive> entry = focusedEntry();
    if (!entry)
        return;
    ArchivePropertiesDialog dialog(this);
    dialog.showEntry(*entry);
    if (Prompts::instance().execDialog(dialog) != QDialog::Accepted)
        return;
    // The dialog was modal: the row and its record are still the ones it was opened for.
    const rArchive edited = dialog.editedEntry();
    // The edited record is written to the storage, the row is replaced, and the owning item is
    // marked changed.
    storage_.UpdateEntry(edited);
    rows_->replaceEntry(edited);
    itemChanged(edited.TreeID);
}

void ArchiveFrame::offerStoreBack()
{
    const std::vector<WorkCopies::Copy> changed = workCopies_->changed(shownId());
    // Only the first changed copy is named; once it has been handled, the bar is re-checked for
    // the next one.
    if (!shownId() || changed.empty()) {
        barStoreBack_->hide();
        return;
    }
    const QString name = QFileInfo(changed.front().path).fileName();
    lblStoreBack_->setText(
        QStringLiteral("\"%1\" was changed in its program. Store it in the archive as a new version?").arg(name));
    barStoreBack_->show();
}

void ArchiveFrame::storeBackOffered()
{
    const std::vector<WorkCopies::Copy> changed = workCopies_->changed(shownId());
    // With no changed copy left, only the bar needs refreshing.
    if (changed.empty())
        return offerStoreBack();
    const WorkCopies::Copy& copy = changed.front();
    const std::optional<rArchive> entry = storage_.findEntry(copy.entryId);
    if (!entry) {
        // The entry was deleted meanwhile; the copy stays for the user to keep elsewhere.
        workCopies_->keep(copy.path);
        return offerStoreBack();
    }
    ArchiveJob job = reloadJob(*entry, copy.path);
    // The wrapper runs the usual reload callback first and calls settle for the copy only when the
    // copy succeeded. It refreshes the bar in every case and returns the reload's problem text.
    job.done = [this, path = copy.path, reloaded = job.done](const ArchiveFiles::Copied& copied) {
        const QString problem = reloaded(copied);
        if (copied.ok)
            workCopies_->settle(path);
        offerStoreBack();
        return problem;
    };
    transfers_->run(storage_.files(), {job});
}

void ArchiveFrame::keepOfferedCopy()
{
    const std::vector<WorkCopies::Copy> changed = workCopies_->changed(shownId());
    // "Not Now" passes the first changed copy to keep, then re-checks the bar.
    if (!changed.empty())
        workCopies_->keep(changed.front().path);
    offerStoreBack();
}

void ArchiveFrame::storeCopyNow(const QString& path, qint32 entryId)
{
    const std::optional<rArchive> entry = storage_.findEntry(entryId);
    if (!entry)
        return;
    ArchiveJob job = reloadJob(*entry, path);
    // runNow returns its outcome directly, so this store has finished before the next question is
    // asked; the outcome still goes through the same done callback.
    const ArchiveFiles::Copied copied = ArchiveTransfers::runNow(storage_.files(), job);
    const QString problem = job.done(copied);
    if (copied.ok)
        workCopies_->settle(path);
    // The problem is shown here because no transfer run exists to report it.
    if (!problem.isEmpty())
        Prompts::instance().warning(this, title(), problem);
}

bool ArchiveFrame::resolveChangedCopies(qint32 treeId, bool withCancel)
{
    for (const WorkCopies::Copy& copy : workCopies_->changed(treeId)) {
        const QString name = QFileInfo(copy.path).fileName();
        QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
        if (withCancel)
            buttons |= QMessageBox::Cancel;
        const QMessageBox::StandardButton answer = Prompts::instance().question(
            this, title(),
            QStringLiteral("\"%1\" was changed in its program.\nStore it in the archive as a new version?%2")
                .arg(name, withCancel ? QStringLiteral("\n\n(\"No\" removes the changed copy.)") : QString()),
            buttons, QMessageBox::Yes);
        if (answer == QMessageBox::Cancel)
            return false;
        // Yes stores the copy now. No discards the copy when leaving the package, where the
        // question says so, and keeps it when only the item is left.
        if (answer == QMessageBox::Yes)
            storeCopyNow(copy.path, copy.entryId);
        else if (withCancel)
            workCopies_->discard(copy.path);
        else
            workCopies_->keep(copy.path);
    }
    return true;
}

void ArchiveFrame::listKey(int key, const QString& text)
{
    // The keys that move or act in the list stay there; any other printable one starts the filter.
    static const int reserved[] = {Qt::Key_Backspace, Qt::Key_Tab, Qt::Key_Return, Qt::Key_Enter,    Qt::Key_Shift,
                                   Qt::Key_Control,   Qt::Key_Alt, Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Left,
                                   Qt::Key_Right,     Qt::Key_Up,  Qt::Key_Down,   Qt::Key_Insert,   Qt::Key_Delete,
                                   Qt::Key_S,         Qt::Key_F3};
    // Movement and action keys, S and F3 never start the filter; pressing "a" adds "A" to it.
    if (std::find(std::begin(reserved), std::end(reserved), key) != std::end(reserved) || text.isEmpty() ||
        !text.at(0).isPrint())
        return;
    placeFilterBox();
    edtFilter_->show();
    edtFilter_->raise();
    // Letters are appended in upper case, and end(false) puts the cursor after them without
    // selecting.
    edtFilter_->setText(edtFilter_->text() + text.toUpper());
    edtFilter_->setFocus();
    edtFilter_->end(false);
}

void ArchiveFrame::placeFilterBox()
{
    const QRect list = vstArchive_->rect();
    // The box sits 2 pixels from the left and 40 above the table's bottom, spanning the width less
    // 22 but never narrower than 40 pixels.
    edtFilter_->setGeometry(2, list.height() - 40, std::max(40, list.width() - 22), edtFilter_->sizeHint().height());
}

void ArchiveFrame::resizeEvent(QResizeEvent* event)
{
    ItemFrame::resizeEvent(event);
    // Keeps a visible filter box in place when the frame is resized.
    if (edtFilter_->isVisible())
        placeFilterBox();
}

bool ArchiveFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == vstArchive_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        // Below the rows there is nothing to open: a double click there adds files.
        const auto* click = static_cast<QMouseEvent*>(event);
        // The click position is in viewport coordinates, which is what indexAt expects.
        if (click->button() == Qt::LeftButton && !vstArchive_->indexAt(click->position().toPoint()).isValid()) {
            addFile();
            return true;
        }
        return false;
    }
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return ItemFrame::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == vstArchive_) {
        if (key->key() == Qt::Key_Escape) {
            // hidesOn decides whether this Escape hides the window; the key is consumed either
            // way.
            if (escape_.hidesOn(watched, key))
                emit hideToTrayRequested();
            return true;
        }
        if (event->type() == QEvent::KeyPress && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            openEntry();
            return true;
        }
        // The filter starts on key release, only for non-repeated keys with no modifier other than
        // Shift or keypad.
        if (event->type() == QEvent::KeyRelease && !key->isAutoRepeat() &&
            !(key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)))
            listKey(key->key(), key->text());
        return false;
    }
    // Escape empties and hides the filter, while Up and Down leave it as it is; all three return
    // focus to the table.
    if (watched == edtFilter_ && event->type() == QEvent::KeyPress &&
        (key->key() == Qt::Key_Escape || key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
        if (key->key() == Qt::Key_Escape) {
            edtFilter_->clear();
            edtFilter_->hide();
        }
        vstArchive_->setFocus();
        return true;
    }
    return ItemFrame::eventFilter(watched, event);
}

} // namespace nw::gui
