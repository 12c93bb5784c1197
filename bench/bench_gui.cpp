// Times what a user waits for in the item tree of the desktop program on large packages: the
// program starting on a package of 100,000 top-level items, a folder of 10,000 children opening,
// a rename among many siblings and a change of the focus. Each step is timed until the tree has
// painted its result, as the user sees it; the goal is 100 ms for each.
//
//   bench_gui [--items N] [--children M] [--runs R]      (NW_BENCH_KEEP=1 keeps the temporary folder)
//
// It runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise. Prompts are scripted,
// so nothing waits for a dialog.

#include "BenchOutcome.h"
#include "CliTestSupport.h"
#include "ScriptedPrompts.h"

#include "gui/ItemNavigator.h"
#include "gui/ItemTreeModel.h"
#include "gui/ItemTreeView.h"
#include "gui/MainWindow.h"
#include "gui/PackageCommands.h"
#include "gui/TreeCommands.h"

#include "store/AppSettings.h"
#include "store/ItemCreation.h"
#include "store/ItemKinds.h"
#include "store/Package.h"
#include "store/PackageArchive.h"
#include "store/StoredDate.h"

#include "BenchApplication.h"
#include "BenchNames.h"
#include "BenchTiming.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace nw {
using nw::bench::itemName;
using nw::bench::nextRandom;
using nw::bench::summarise;
using nw::bench::Timing;

namespace {

using gui::MainWindow;

constexpr double goalMs = 100.0;

struct BenchOptions
{
    int items = 100000;   // top-level items of the first package
    int children = 10000; // children of the big folder in the second package
    int runs = 5;
};

// -------------------------------------------------------------------------------------------
// Timing

double elapsedMs(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

[[noreturn]] void fail(const QString& what)
{
    std::fprintf(stderr, "bench_gui: %s\n", qPrintable(what));
    std::exit(1);
}

// Runs the event loop until the condition holds; a step that never finishes is a failure, not
// a figure.
void processUntil(const std::function<bool()>& done, const char* what)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (timer.elapsed() > 120000)
            fail(QStringLiteral("gave up waiting for %1").arg(QLatin1String(what)));
    }
}

// Lets queued work and repaints of an untimed step finish before the next timed one.
void settle(int ms = 150)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Sees the Paint events of a widget once armed. The paint itself runs inside the same
// processEvents call, so the step's end is taken when that call returns.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(QWidget& widget) { widget.installEventFilter(this); }

    void arm()
    {
        armed_ = true;
        painted_ = false;
    }
    bool painted() const { return painted_; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (armed_ && event->type() == QEvent::Paint) {
            painted_ = true;
            armed_ = false;
        }
        return false;
    }

private:
    bool armed_ = false;
    bool painted_ = false;
};

// Notes when a window first paints, in ms of the given clock.
class WindowPaint : public QObject
{
public:
    WindowPaint(QWidget& window, const QElapsedTimer& clock, double& paintedMs) : clock_(clock), paintedMs_(paintedMs)
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (paintedMs_ == 0 && event->type() == QEvent::Paint)
            paintedMs_ = elapsedMs(clock_);
        return false;
    }

private:
    const QElapsedTimer& clock_;
    double& paintedMs_;
};

// -------------------------------------------------------------------------------------------
// Fixtures

// Mostly documents, as packages are, with the other kinds among them.
qint32 leafType(quint32& random)
{
    static const qint32 types[] = {DocumentItem, DocumentItem, DocumentItem,    DocumentItem, DocumentItem,
                                   DocumentItem, SyntaxItem,   SpreadsheetItem, ContactItem,  FolderItem};
    return types[nextRandom(random) % (sizeof(types) / sizeof(types[0]))];
}

PackageOptions fixtureOptions(const QString& noBackups)
{
    const AppSettings defaults;
    PackageOptions options;
    options.packagePassword = AppSettings::defaultPackagePassword();
    options.passPhrase = defaults.passPhrase;
    options.language = 0;
    options.backupFolder = noBackups;
    return options;
}

struct Fixture
{
    QString path;
    double buildMs = 0;
};

// Builds the package through createItem on one Package and saves it once.
Fixture buildFixture(const QString& path, const QString& noBackups,
                     const std::function<void(Package&, const std::function<TNodeData(qint32, qint32)>&)>& fill,
                     quint32 seed)
{
    Fixture fixture;
    fixture.path = path;
    QElapsedTimer timer;
    timer.start();
    Package package(fixtureOptions(noBackups));
    package.ResetPackage();
    quint32 random = seed;
    int serial = 0;
    const auto make = [&](qint32 type, qint32 parent) {
        NewItemRequest request;
        request.caption = itemName(serial++, random);
        request.typeName = itemTypeName(type);
        request.parentId = parent;
        const TNodeData data = createItem(package, request).data;
        TXMLNWRootDef record = package.mainList().record(data.XmlID);
        const QString date = storedDateText(QDate(2008, 1, 1).addDays(nextRandom(random) % 6000));
        record.setNwCreationDate(date);
        record.setNwModifyDate(date);
        return data;
    };
    fill(package, make);
    const SaveOutcome outcome = package.SavePackage(withoutExtension(path));
    if (!outcome.ok)
        fail(QStringLiteral("save failed: %1").arg(outcome.error));
    fixture.buildMs = elapsedMs(timer);
    return fixture;
}

QString sizeText(const QString& path)
{
    qint64 mainBytes = 0;
    for (const MemberInfo& member : PackageArchive(path, AppSettings::defaultPackagePassword()).members()) {
        if (member.name == QLatin1String("Main.xml"))
            mainBytes = member.size;
    }
    return QStringLiteral("package %1 MiB, Main.xml %2 MiB")
        .arg(double(QFileInfo(path).size()) / 1048576.0, 0, 'f', 2)
        .arg(double(mainBytes) / 1048576.0, 0, 'f', 2);
}

// -------------------------------------------------------------------------------------------
// Windows

// A main window started as the program starts: on the package named last in the settings.
// Timestamps (ms since the start) of the phases of that start; the window stays open.
struct StartedWindow
{
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<PaintWatch> watch;
    double builtMs = 0;         // constructed and shown
    double windowPaintedMs = 0; // the window painted for the first time (the package may be on its way)
    double readMs = 0;          // the open package was read: the model is about to be emptied
    double filledMs = 0;        // the model holds the top level
    double paintedMs = 0;
};

StartedWindow startWindow(const test::ProgramFolderScope& program, const QString& packagePath)
{
    if (!program.writeSettings(QStringLiteral("[General]\nLastFile=%1\n").arg(packagePath)))
        fail(QStringLiteral("cannot write the settings"));
    StartedWindow started;
    QElapsedTimer timer;
    timer.start();
    started.window = std::make_unique<MainWindow>(program.path());
    MainWindow& window = *started.window;
    started.watch = std::make_unique<PaintWatch>(*window.tree().viewport());
    PaintWatch& watch = *started.watch;
    WindowPaint firstPaint(window, timer, started.windowPaintedMs);
    bool filled = false;
    const QMetaObject::Connection aboutToReset =
        QObject::connect(&window.model(), &QAbstractItemModel::modelAboutToBeReset, [&] {
            if (started.readMs == 0)
                started.readMs = elapsedMs(timer);
        });
    const QMetaObject::Connection reset = QObject::connect(&window.model(), &QAbstractItemModel::modelReset, [&] {
        if (!filled && window.model().rowCount() > 0) {
            filled = true;
            started.filledMs = elapsedMs(timer);
            watch.arm();
        }
    });
    window.show();
    started.builtMs = elapsedMs(timer);
    processUntil([&] { return filled && watch.painted(); }, "the first paint of the tree");
    started.paintedMs = elapsedMs(timer);
    QObject::disconnect(aboutToReset);
    QObject::disconnect(reset);
    if (window.package().path() != packagePath)
        fail(QStringLiteral("the window did not open %1").arg(packagePath));
    return started;
}

// Times the step until the tree's viewport has painted after it. arm() may be called again from
// within the step when the paint that counts is a later one.
double timePainted(PaintWatch& watch, const std::function<void()>& step, const std::function<bool()>& done,
                   const char* what)
{
    settle();
    watch.arm();
    QElapsedTimer timer;
    timer.start();
    step();
    processUntil([&] { return done() && watch.painted(); }, what);
    return elapsedMs(timer);
}

qint32 itemIdAt(MainWindow& window, const QModelIndex& index)
{
    const TNodeData* data = window.model().nodeData(index);
    if (!data)
        fail(QStringLiteral("no item at the index"));
    return data->ItemID;
}

// StartRename, a new name, Enter in the name editor. Gives the time until painted.
double timeRename(MainWindow& window, PaintWatch& watch, const QModelIndex& target, const QString& newName)
{
    window.tree().setCurrentIndex(target);
    const qint32 itemId = itemIdAt(window, target);
    QLineEdit& editor = window.nameEditor();
    const double ms = timePainted(
        watch,
        [&] {
            window.treeCommands().StartRename();
            editor.setText(newName);
            QTest::keyClick(&editor, Qt::Key_Return);
        },
        [&] { return !editor.isVisible(); }, "the rename");
    const TNodeData* renamed = window.model().nodeData(window.model().indexOfItem(itemId));
    if (!renamed || renamed->Caption != newName)
        fail(QStringLiteral("the rename to \"%1\" did not reach the tree").arg(newName));
    return ms;
}

// -------------------------------------------------------------------------------------------
// Report

void printRow(const QString& step, const Timing& t, bool judged)
{
    const char* verdict = !judged ? "" : t.median <= goalMs ? "PASS" : "OVER";
    std::printf("%-58s %10.1f %10.1f   %s\n", qPrintable(step), t.best, t.median, verdict);
}

QString count(int n)
{
    return QLocale(QLocale::English).toString(n);
}

bool parseOptions(const QStringList& args, BenchOptions& options)
{
    for (int i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        bool ok = i + 1 < args.size();
        const int value = ok ? args[i + 1].toInt(&ok) : 0;
        if (arg == QLatin1String("--items") && ok && value > 1)
            options.items = value;
        else if (arg == QLatin1String("--children") && ok && value > 1)
            options.children = value;
        else if (arg == QLatin1String("--runs") && ok && value > 0)
            options.runs = value;
        else
            return false;
        ++i;
    }
    return true;
}

int run(const BenchOptions& bench)
{
    QTemporaryDir temp;
    if (qEnvironmentVariableIsSet("NW_BENCH_KEEP"))
        temp.setAutoRemove(false);
    if (!temp.isValid())
        fail(QStringLiteral("no temporary folder"));
    const QDir dir(temp.path());
    const test::ProgramFolderScope program;
    if (!program.isValid())
        fail(QStringLiteral("no program folder"));
    const gui::test::ScriptedPrompts prompts;
    const QString noBackups = dir.filePath(QStringLiteral("no-such-folder"));

    std::printf("bench_gui: %d top-level items; a folder of %d children; %d runs; platform %s; in %s\n", bench.items,
                bench.children, bench.runs, qPrintable(QGuiApplication::platformName()), qPrintable(temp.path()));

    // Fixtures (not measured).
    const Fixture flat = buildFixture(
        dir.filePath(QStringLiteral("Flat.zxx")), noBackups,
        [&](Package&, const std::function<TNodeData(qint32, qint32)>& make) {
            quint32 types = 7;
            for (int i = 0; i < bench.items; ++i)
                make(leafType(types), 0);
        },
        12345);
    qint32 bigFolderId = 0;
    const Fixture deep = buildFixture(
        dir.filePath(QStringLiteral("Deep.zxx")), noBackups,
        [&](Package& package, const std::function<TNodeData(qint32, qint32)>& make) {
            // Made first and named to sort first, so it is in view; the focus at the start goes to
            // the last top-level record, which is one of the others.
            NewItemRequest request;
            request.caption = QStringLiteral("Correspondence 2003–2023");
            request.typeName = itemTypeName(FolderItem);
            bigFolderId = createItem(package, request).data.ItemID;
            quint32 types = 11;
            for (int i = 0; i < bench.children; ++i)
                make(leafType(types), bigFolderId);
            for (int i = 0; i < 5; ++i)
                make(i == 2 ? FolderItem : DocumentItem, 0);
        },
        54321);
    std::printf("fixture 1: %d top-level items; built in %.1f ms (createItem + SavePackage); %s\n", bench.items,
                flat.buildMs, qPrintable(sizeText(flat.path)));
    std::printf("fixture 2: 1 folder of %d children + 5 top-level items; built in %.1f ms; %s\n", bench.children,
                deep.buildMs, qPrintable(sizeText(deep.path)));
    std::fflush(stdout);

    // 1. Start on fixture 1 until the tree is painted; a fresh window each run.
    std::vector<double> total, built, windowPainted, read, filled, painted, bareOpen;
    for (int i = 0; i < bench.runs; ++i) {
        settle();
        StartedWindow started = startWindow(program, flat.path);
        if (started.window->model().rowCount() != bench.items)
            fail(QStringLiteral("the tree has %1 top-level items").arg(started.window->model().rowCount()));
        total.push_back(started.paintedMs);
        built.push_back(started.builtMs);
        windowPainted.push_back(started.windowPaintedMs);
        read.push_back(started.readMs - started.builtMs);
        filled.push_back(started.filledMs - started.readMs);
        painted.push_back(started.paintedMs - started.filledMs);
    }
    // The store's own part alone, for comparison with the part in the window.
    for (int i = 0; i < bench.runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        Package package(fixtureOptions(noBackups));
        nw::bench::requireOk(package.OpenPackage(flat.path));
        bareOpen.push_back(elapsedMs(timer));
    }

    // 2. Focus and rename in fixture 1, on one window.
    std::vector<double> focusFlat, renameFlat;
    {
        StartedWindow started = startWindow(program, flat.path);
        MainWindow& window = *started.window;
        gui::ItemTreeModel& model = window.model();
        const QModelIndex first = model.index(bench.items / 100, 0);
        const QModelIndex second = model.index(bench.items * 4 / 5, 0);
        const qint32 firstId = itemIdAt(window, first);
        const qint32 secondId = itemIdAt(window, second);
        window.tree().setCurrentIndex(first);
        for (int i = 0; i < bench.runs; ++i) {
            const qint32 targetId = i % 2 ? firstId : secondId;
            const QModelIndex target = model.indexOfItem(targetId);
            focusFlat.push_back(timePainted(
                *started.watch, [&] { window.tree().setCurrentIndex(target); },
                [&] {
                    const std::optional<TNodeData> shown = window.navigator().shownItem();
                    return shown && shown->ItemID == targetId;
                },
                "the focus change"));
        }
        quint32 random = 999;
        for (int i = 0; i < bench.runs; ++i) {
            const QModelIndex target = model.index(int(nextRandom(random) % quint32(bench.items)), 0);
            renameFlat.push_back(timeRename(window, *started.watch, target, itemName(900000 + i, random)));
        }
    }

    // 3. Fixture 2: expanding the big folder (the package opened again before each run, so the
    // children are read anew), focusing it, renaming one of its children.
    std::vector<double> expand, focusFolder, renameDeep;
    {
        StartedWindow started = startWindow(program, deep.path);
        MainWindow& window = *started.window;
        gui::ItemTreeModel& model = window.model();
        PaintWatch& watch = *started.watch;
        QModelIndex folder;
        for (int i = 0; i < bench.runs; ++i) {
            if (i > 0) {
                if (!window.packageCommands().openPackageAt(deep.path))
                    fail(QStringLiteral("cannot open the second package again"));
            }
            folder = model.indexOfItem(bigFolderId);
            if (!folder.isValid() || model.childrenFetched(folder))
                fail(QStringLiteral("the big folder is not there, or already read"));
            // The paint that counts is the one after the children came in.
            const QMetaObject::Connection inserted =
                QObject::connect(&model, &QAbstractItemModel::rowsInserted, [&](const QModelIndex& parent) {
                    if (parent == folder)
                        watch.arm();
                });
            expand.push_back(timePainted(
                watch, [&] { window.tree().expand(folder); },
                [&] { return model.rowCount(folder) == bench.children && window.tree().isExpanded(folder); },
                "the expand"));
            QObject::disconnect(inserted);
        }
        const QModelIndex other = model.index(model.rowCount() - 1, 0);
        for (int i = 0; i < bench.runs; ++i) {
            window.tree().setCurrentIndex(other);
            focusFolder.push_back(timePainted(
                watch, [&] { window.tree().setCurrentIndex(folder); },
                [&] {
                    const std::optional<TNodeData> shown = window.navigator().shownItem();
                    return shown && shown->ItemID == bigFolderId;
                },
                "the focus on the folder"));
        }
        quint32 random = 4242;
        for (int i = 0; i < bench.runs; ++i) {
            const QModelIndex target = model.index(int(nextRandom(random) % quint32(bench.children)), 0, folder);
            renameDeep.push_back(timeRename(window, watch, target, itemName(800000 + i, random)));
        }
    }

    if (!prompts.messages.isEmpty())
        fail(QStringLiteral("a message was shown: %1").arg(prompts.lastMessageText()));

    std::printf("\n%-58s %10s %10s   goal %.0f ms (median)\n", "step", "best ms", "median ms", goalMs);
    printRow(QStringLiteral("start on fixture 1 until the tree is painted"), summarise(total), false);
    printRow(QStringLiteral("  window built and shown"), summarise(built), false);
    printRow(QStringLiteral("  first paint of the window (then the package is read)"), summarise(windowPainted), true);
    printRow(QStringLiteral("  package read (start path, OpenPackage, lock)"), summarise(read), false);
    printRow(QStringLiteral("  model filled (resetTopLevel, sorted)"), summarise(filled), false);
    printRow(QStringLiteral("  focus, layout and first paint"), summarise(painted), false);
    printRow(QStringLiteral("  for comparison: OpenPackage alone"), summarise(bareOpen), false);
    printRow(QStringLiteral("focus between two items, fixture 1"), summarise(focusFlat), true);
    printRow(QStringLiteral("rename among %1 siblings, fixture 1").arg(count(bench.items)), summarise(renameFlat),
             true);
    printRow(QStringLiteral("expand the %1-child folder, fixture 2").arg(count(bench.children)), summarise(expand),
             true);
    printRow(QStringLiteral("rename among %1 siblings, fixture 2").arg(count(bench.children)), summarise(renameDeep),
             true);
    printRow(QStringLiteral("focus onto the %1-child folder, fixture 2").arg(count(bench.children)),
             summarise(focusFolder), true);
    return 0;
}

// The offscreen platform says for every window that it cannot pass size hints on; that is not
// news about the program.
QtMessageHandler previousHandler = nullptr;

void quietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.contains(QLatin1String("propagateSizeHints")))
        return;
    if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace
} // namespace nw

int main(int argc, char** argv)
{
    nw::bench::preferOffscreen();
    nw::previousHandler = qInstallMessageHandler(nw::quietHandler);
    QApplication app(argc, argv);
    nw::BenchOptions options;
    if (!nw::parseOptions(app.arguments(), options)) {
        std::fprintf(stderr, "usage: bench_gui [--items N] [--children M] [--runs R]\n");
        return 2;
    }
    return nw::run(options);
}
