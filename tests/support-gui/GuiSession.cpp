/*
 * Drives the real main window over a package in a temporary folder. build fills and saves the
 * package through the store; start then writes settings naming it as the last file and waits for
 * the window to open it. The remaining helpers find and select tree nodes, read records, status
 * panels and members, and trigger actions, recording failures on the running test.
 */
#include "GuiSession.h"

#include "TestPackages.h"

#include "gui/ItemTreeModel.h"
#include "gui/ItemTreeView.h"
#include "store/ItemRecords.h"
#include "store/Package.h"
#include "store/PackageArchive.h"

#include <QAction>
#include <QLabel>
#include <QTest>

namespace nw::gui::test {

// packagePath is initialised from work, so work must stay declared before packagePath in the
// class.
GuiSession::GuiSession(const QString& packageName) : packagePath(work.filePath(packageName)) {}

GuiSession::~GuiSession()
{
    // A test that failed half-way must not leave its fault behind for the next one.
    PackageArchive::failWritesAfterForTesting(-1);
    // The injected write failure is cleared before the window is destroyed, so its teardown runs
    // with writes not failing.
    window.reset();
}

void GuiSession::build(const std::function<void(Package&)>& fill)
{
    // QVERIFY returns from this function on failure, so fill is not called on a package that did
    // not open.
    Package package(nw::test::packageOptions());
    QVERIFY(package.OpenPackage(packagePath).ok);
    fill(package);
    QVERIFY(package.SavePackage(withoutExtension(packagePath)).ok);
}

void GuiSession::start(const QString& extraSettings)
{
    // LastFile makes the window open the package at start. QTRY_COMPARE polls until the window
    // reports that path, since the open may finish after the window is shown.
    QVERIFY(program.writeSettings(QStringLiteral("[General]\nLastFile=%1\n%2").arg(packagePath, extraSettings)));
    window = std::make_unique<MainWindow>(program.path());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QTRY_COMPARE(window->package().path(), packagePath);
}

ItemTreeModel& GuiSession::model() const
{
    return window->model();
}

ItemTreeView& GuiSession::tree() const
{
    return window->tree();
}

QModelIndex GuiSession::find(const QString& caption) const
{
    // The search is exact and recursive from the first root row and stops at the first hit.
    // value(0) gives an invalid index when nothing matched.
    return model()
        .match(model().index(0, 0), Qt::DisplayRole, caption, 1, Qt::MatchExactly | Qt::MatchRecursive)
        .value(0);
}

void GuiSession::select(const QString& caption) const
{
    const QModelIndex index = find(caption);
    QVERIFY2(index.isValid(), qPrintable(caption));
    tree().setCurrentIndex(index);
}

QString GuiSession::current() const
{
    const TNodeData* data = model().nodeData(tree().currentIndex());
    return data ? data->Caption : QString();
}

TNodeData GuiSession::record(qint32 itemId) const
{
    TXMLNWRootListDef& list = window->package().mainList();
    // Reads from the window's in-memory list, not the file. An ID with no record gives a default
    // TNodeData.
    return ReadItemRecord(findRecordPosition(itemId, list), list).value_or(TNodeData{});
}

QString GuiSession::status(int panel) const
{
    // Panels are found by object name "statusPanel<n>"; a missing one gives an empty string.
    const auto* label = window->findChild<QLabel*>(QStringLiteral("statusPanel%1").arg(panel));
    return label ? label->text() : QString();
}

void GuiSession::trigger(const char* actionName) const
{
    QAction* action = window->findChild<QAction*>(QString::fromLatin1(actionName));
    QVERIFY2(action, actionName);
    action->trigger();
}

QByteArray GuiSession::member(const QString& memberName) const
{
    return nw::test::readMember(packagePath, memberName);
}

} // namespace nw::gui::test
