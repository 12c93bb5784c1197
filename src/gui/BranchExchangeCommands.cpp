/*
 * Runs branch export and import as a plan built on the window's thread, a file step on a worker
 * thread and, for import, a last step back on the window's thread. Both commands share
 * runInBackground: it holds the navigator busy, opens the modal progress window, starts a 100 ms
 * poll that copies control_.permille into it, and starts the worker. The worker reads only its
 * plan and control_ and writes workOutcome_; its finished signal reaches workEnded on the window's
 * thread, which tears everything down and hands the outcome to the stored done callback. A
 * non-null worker_ marks a transfer in progress, so only one runs at a time.
 */
#include "BranchExchangeCommands.h"

#include "AddingAccess.h"
#include "BalloonHint.h"
#include "ExportPlace.h"
#include "ItemTreeModel.h"
#include "ItemTreeView.h"
#include "MainWindow.h"
#include "Prompts.h"
#include "WaitCursor.h"

#include "store/BranchExport.h"
#include "store/BranchImport.h"
#include "store/ItemAccess.h"

#include <QFileInfo>
#include <QPersistentModelIndex>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>

namespace nw::gui {

namespace {

const QString title = QStringLiteral("Nodewright");

} // namespace

BranchExchangeCommands::BranchExchangeCommands(MainWindow& window)
    : QObject(&window), window_(window), poll_(new QTimer(this))
{
    setObjectName(QStringLiteral("BranchExchangeCommands"));
    // The worker never touches the dialog; it only stores permille, which this timer reads ten
    // times a second.
    poll_->setInterval(100);
    connect(poll_, &QTimer::timeout, this, &BranchExchangeCommands::showProgress);
}

BranchExchangeCommands::~BranchExchangeCommands()
{
    // The worker's lambda captures this and writes control_ and workOutcome_, so the object must
    // not die before the thread ends: cancel, then block.
    if (worker_) {
        control_.cancelRequested = true;
        worker_->wait();
        delete worker_;
    }
}

QString BranchExchangeCommands::fileFilter()
{
    return QStringLiteral("Nodewright Documents (*.zxx *.ZXX);;All Files (*)");
}

void BranchExchangeCommands::exportBranch()
{
    // worker_ stays set until workEnded, so a second command during a transfer is ignored.
    if (isRunning())
        return;
    // A cancel from the last run must not stop this one or silence its error in report.
    control_.cancelRequested = false;
    const TNodeData* root = window_.model().nodeData(window_.tree().currentIndex());
    if (!root)
        return;
    const qint32 rootId = root->ItemID;
    const QString rootCaption = root->Caption;
    // The file leaves this program's care: what is locked here stays behind. Not every kind is
    // enciphered, so a locked item's records would travel in the clear.
    if (root->isLocked()) {
        Prompts::instance().warning(
            &window_, title,
            QStringLiteral("\"%1\" is protected; open it with its password before exporting it.").arg(rootCaption));
        return;
    }
    // The shown item's changes belong in the file: the export reads the package, not the editor.
    if (!window_.navigator().StoreCurrentItem())
        return;
    const QString path =
        ExportPlace::askSavePath(&window_, QStringLiteral("Export"), rootCaption, fileFilter(), QStringLiteral("zxx"));
    if (path.isEmpty())
        return;

    auto plan = std::make_shared<BranchExportPlan>();
    {
        WaitCursor wait;
        const ItemTreeModel& model = window_.model();
        // An item counts as readable only when the tree has a node for it and that node is not
        // locked; an item the tree has no node for is treated as locked.
        const ItemAccess unlocked([&model](qint32 itemId) {
            const TNodeData* node = model.nodeData(model.indexOfItem(itemId));
            return node && !node->isLocked();
        });
        *plan = planBranchExport(window_.package(), rootId, path, &unlocked);
    }
    if (!plan->ok) {
        // A failed plan only shows its error; the success texts are never used on this path.
        report(*plan, {}, {});
        return;
    }
    // The plan is shared, so the worker's lambda keeps it alive however long the thread runs.
    runInBackground(
        QStringLiteral("Exporting to %1").arg(path),
        [plan](TransferControl* control) { return writeBranchExport(*plan, control); },
        [this, path, leftOut = plan->lockedLeftOut](const Outcome& outcome) {
            // The note about left-out items comes first, then the balloon from report.
            if (outcome.ok && leftOut > 0) {
                Prompts::instance().information(
                    &window_, title,
                    QStringLiteral("Saved: %1\n%2 left out with everything below; open them with their "
                                   "passwords to export them.")
                        .arg(path, leftOut == 1 ? QStringLiteral("1 protected item")
                                                : QStringLiteral("%1 protected items").arg(leftOut)));
            }
            report(outcome, QStringLiteral("Successfully Exported"), QStringLiteral("Saved: ") + path);
        });
}

void BranchExchangeCommands::importBranch()
{
    if (isRunning())
        return;
    control_.cancelRequested = false;
    ItemTreeModel& model = window_.model();
    const QModelIndex target = window_.tree().currentIndex();
    const TNodeData* targetData = model.nodeData(target);
    // No current item means the top level, which is always open.
    if (!mayAddUnder(&window_, targetData, title))
        return;
    // Zero stands for the top level as the parent id.
    const qint32 targetId = targetData ? targetData->ItemID : 0;
    const QString path =
        Prompts::instance().openFileName(&window_, QStringLiteral("Import"), lastFolder_, fileFilter());
    // Refusing to leave the shown item drops the chosen file; lastFolder_ is then not updated
    // either.
    if (path.isEmpty() || !window_.navigator().leaveShownItem())
        return;
    lastFolder_ = QFileInfo(path).absolutePath();

    auto plan = std::make_shared<BranchImportPlan>();
    {
        WaitCursor wait;
        // Fetched first: the new nodes join the ones the item list already has, and a later fetch
        // through the item index, which knows the new items too, cannot add them twice.
        model.fetchChildren(target);
        *plan = planImport(window_.package(), targetId, path);
    }
    if (!plan->ok) {
        // The shown item was left above, so every ending, success or failure, calls focusChanged,
        // as the done callback does too.
        window_.navigator().focusChanged();
        report(*plan, {}, {});
        return;
    }
    // The model may change while the worker runs; a persistent index follows those changes where a
    // plain index could go stale.
    const QPersistentModelIndex under(target);
    runInBackground(
        QStringLiteral("Importing %1").arg(path),
        [plan](TransferControl* control) { return commitImportMembers(*plan, control); },
        [this, plan, under, path](const Outcome& outcome) {
            if (outcome.ok) {
                // Held while the package and the tree are changed together on the window's thread.
                ItemNavigator::BusyScope busy(window_.navigator());
                const ImportedBranch imported = applyImport(window_.package(), *plan);
                for (const LoadedItem& item : imported.topLevel)
                    window_.model().addItemNode(item.data, under, item.hasChildren);
                window_.setModified(true);
                window_.tree().expand(under);
            }
            window_.navigator().focusChanged();
            window_.RefreshStatus();
            report(outcome, QStringLiteral("Successfully Imported"), QStringLiteral("Imported: ") + path);
        });
}

void BranchExchangeCommands::runInBackground(const QString& label, std::function<Outcome(TransferControl*)> work,
                                             std::function<void(const Outcome&)> done)
{
    // The new run's progress starts from zero, not from where the last run ended.
    control_.permille = 0;
    done_ = std::move(done);
    // Held for the whole run and released in workEnded before the done callback runs.
    busy_ = std::make_unique<ItemNavigator::BusyScope>(window_.navigator());

    progress_ = new QProgressDialog(label, QStringLiteral("Cancel"), 0, 1000, &window_);
    progress_->setObjectName(QStringLiteral("ExchangeProgress"));
    progress_->setWindowTitle(title);
    progress_->setWindowModality(Qt::ApplicationModal);
    // With auto reset and auto close off, reaching 1000 neither resets nor hides the window; only
    // workEnded closes it.
    progress_->setAutoReset(false);
    progress_->setAutoClose(false);
    progress_->setMinimumDuration(0);
    // Cancelling only raises the flag; the window stays until the worker notices the flag and its
    // thread ends.
    connect(progress_, &QProgressDialog::canceled, this, [this] { control_.cancelRequested = true; });
    // Modal from the start, not only once it would be worth showing: a save or an item stored
    // meanwhile would write the package beside this work, and one of the two would be lost.
    progress_->show();
    poll_->start();

    // The worker sees only the plan and the control; its outcome comes back as an event.
    worker_ = QThread::create([this, work = std::move(work)] { workOutcome_ = work(&control_); });
    // The QThread object belongs to the window's thread, so this signal, emitted from the worker,
    // is queued to that thread.
    connect(worker_, &QThread::finished, this, &BranchExchangeCommands::workEnded);
    worker_->start();
}

void BranchExchangeCommands::showProgress()
{
    if (progress_)
        progress_->setValue(control_.permille.load());
}

void BranchExchangeCommands::workEnded()
{
    // Nothing is done when no worker is recorded.
    if (!worker_)
        return;
    // finished can arrive before the thread has fully returned; wait makes sure it has before the
    // object is released.
    worker_->wait();
    worker_->deleteLater();
    worker_ = nullptr;
    poll_->stop();
    if (progress_) {
        progress_->hide();
        progress_->deleteLater();
    }
    busy_.reset();
    // The callback is moved out and the member cleared first, so a callback that starts another
    // transfer sets a fresh done_ without replacing itself mid-call.
    const std::function<void(const Outcome&)> done = std::move(done_);
    done_ = nullptr;
    if (done)
        done(workOutcome_);
}

void BranchExchangeCommands::report(const Outcome& outcome, const QString& doneHeader, const QString& doneText)
{
    // A success shows a balloon for three seconds instead of a message that needs an answer.
    if (outcome.ok)
        BalloonHint::showAtCursor(doneHeader, doneText, 3000);
    else if (!control_.cancelled())
        Prompts::instance().warning(&window_, title, outcome.error);
    // Emitted for success, failure and cancellation alike.
    emit finished(outcome.ok);
}

} // namespace nw::gui
