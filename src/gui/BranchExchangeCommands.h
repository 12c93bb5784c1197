#pragma once

#include "ItemNavigator.h"

#include "store/Outcome.h"
#include "store/TransferControl.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QProgressDialog;
class QThread;
class QTimer;

namespace nw::gui {

class MainWindow;

// The tree's "Export" > "Container" and "Import" > "Container": a branch into a package file of
// its own, and the items of a package file under the focused item.
//
// The long step (the file's members, streamed) runs on a worker thread while an application-modal
// progress window with "Cancel" is shown, so the window keeps painting, nothing else can change
// the package meanwhile, and no event loop is nested. What is taken from and given to the package
// in memory happens on the window's thread before and after. An import arrives whole or not at
// all: its new items are added to the tree under the focused item and the package is modified.
class BranchExchangeCommands : public QObject
{
    Q_OBJECT

public:
    explicit BranchExchangeCommands(MainWindow& window);
    ~BranchExchangeCommands() override;

    void exportBranch();
    void importBranch();
    bool isRunning() const { return worker_ != nullptr; }

    // For the file dialogs, in Qt's form with both letter cases.
    static QString fileFilter();

signals:
    // After each command that got as far as its file, whatever its outcome.
    void finished(bool ok);

private:
    // Runs the work on a worker thread with the progress window; `done` gets its outcome on the
    // window's thread.
    void runInBackground(const QString& label, std::function<Outcome(TransferControl*)> work,
                         std::function<void(const Outcome&)> done);
    void workEnded();
    void showProgress();
    // A balloon when it worked; a message when it failed, unless the user cancelled.
    void report(const Outcome& outcome, const QString& doneHeader, const QString& doneText);

    MainWindow& window_;
    QString lastFolder_;
    TransferControl control_;
    QThread* worker_ = nullptr;
    Outcome workOutcome_;
    std::function<void(const Outcome&)> done_;
    std::unique_ptr<ItemNavigator::BusyScope> busy_;
    QPointer<QProgressDialog> progress_;
    QTimer* poll_ = nullptr;
};

} // namespace nw::gui
