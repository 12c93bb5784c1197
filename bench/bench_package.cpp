// Times opening and saving a large package against what the same work costs with Info-ZIP and a
// bare pugixml parse, so a slow path in the store shows up as a ratio rather than a raw figure.
//
//   bench_package [--items N] [--runs R]      (NW_BENCH_KEEP=1 keeps the temporary folder)
//
// Memory is the peak resident set (VmHWM of /proc/self/status). The peak is reset before each
// measured step by writing "5" to /proc/self/clear_refs, so every figure is the peak of that step
// alone, not of the whole process; freed heap is first handed back with malloc_trim, so the
// resident set before the step is what is really in use. "held" is the growth of the resident
// set over the step, measured while its result is still alive.

#include "store/AppSettings.h"
#include "store/ItemCreation.h"
#include "store/ItemKinds.h"
#include "store/MainList.h"
#include "store/Package.h"
#include "store/PackageArchive.h"
#include "store/ProgramPaths.h"
#include "store/StoredDate.h"

#include "BenchMemory.h"
#include "BenchNames.h"
#include "BenchTiming.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace nw {
using nw::bench::elapsedMs;
using nw::bench::itemName;
using nw::bench::nextRandom;
using nw::bench::summarise;
using nw::bench::timeRuns;
using nw::bench::Timing;

namespace {

struct BenchOptions
{
    int items = 100000;
    int runs = 5;
};

// -------------------------------------------------------------------------------------------
// Memory

using nw::bench::mib;
using nw::bench::resetPeak;
using nw::bench::statusKiB;

// -------------------------------------------------------------------------------------------
// Timing

[[noreturn]] void fail(const QString& what)
{
    std::fprintf(stderr, "bench_package: %s\n", qPrintable(what));
    std::exit(1);
}

// -------------------------------------------------------------------------------------------
// The package

// Dates spread over the years a package lives, instead of all of today.
QString randomDate(quint32& random)
{
    const QDate day = QDate(2008, 1, 1).addDays(nextRandom(random) % 6000);
    return storedDateText(day);
}

// Per top-level folder: 66 children, the first 11 of them folders with 3 children each, so 100
// items per top-level folder and 1,000 of them for 100,000 items. Records are in creation
// order, each folder followed by its content.
int buildPackage(Package& package, int items)
{
    const QString folder = itemTypeName(FolderItem);
    const QStringList leafTypes = {itemTypeName(DocumentItem), itemTypeName(DocumentItem), itemTypeName(SyntaxItem),
                                   itemTypeName(SpreadsheetItem)};
    int made = 0;
    quint32 random = 12345;
    auto make = [&](const QString& type, qint32 parent) {
        NewItemRequest request;
        request.caption = itemName(made, random);
        request.typeName = type;
        request.parentId = parent;
        ++made;
        const TNodeData data = createItem(package, request).data;
        TXMLNWRootDef record = package.mainList().record(data.XmlID);
        record.setNwCreationDate(randomDate(random));
        record.setNwModifyDate(randomDate(random));
        return data.ItemID;
    };
    int topLevel = 0;
    while (made < items) {
        const qint32 top = make(folder, 0);
        ++topLevel;
        for (int child = 0; child < 66 && made < items; ++child) {
            if (child < 11) {
                const qint32 sub = make(folder, top);
                for (int grandchild = 0; grandchild < 3 && made < items; ++grandchild)
                    make(leafTypes[grandchild % leafTypes.size()], sub);
            } else {
                make(leafTypes[child % leafTypes.size()], top);
            }
        }
    }
    return topLevel;
}

PackageOptions optionsWithBackupFolder(const QString& backupFolder)
{
    const AppSettings defaults;
    PackageOptions options;
    options.packagePassword = AppSettings::defaultPackagePassword();
    options.passPhrase = defaults.passPhrase;
    options.language = 0;
    options.backupFolder = backupFolder;
    return options;
}

void saveOrFail(Package& package, const QString& file)
{
    const SaveOutcome outcome = package.SavePackage(withoutExtension(file));
    if (!outcome.ok)
        fail(QStringLiteral("save failed: %1").arg(outcome.error));
}

// Changes one record so that the save has something to write, as after a rename.
void touchRecord(Package& package, int serial)
{
    TXMLNWRootDef record = package.mainList().record(package.mainList().count() / 2);
    record.setNwModifyDate(QStringLiteral("2024\\01\\%1").arg(1 + serial % 28, 2, 10, QLatin1Char('0')));
    package.setModified(true);
}

// -------------------------------------------------------------------------------------------
// Baselines

QByteArray unzipMember(const QString& zipFile, const QString& member, const QString& password)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), QStringLiteral("-P"), password, zipFile, member});
    if (!unzip.waitForFinished(-1) || unzip.exitStatus() != QProcess::NormalExit || unzip.exitCode() != 0)
        fail(QStringLiteral("unzip failed (is Info-ZIP unzip installed?)"));
    return unzip.readAllStandardOutput();
}

void zipFiles(const QString& folder, const QString& password)
{
    QProcess zip;
    zip.setWorkingDirectory(folder);
    zip.start(QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("-P"), password, QStringLiteral("out.zip"),
                                      QStringLiteral("Config.xml"), QStringLiteral("Main.xml")});
    if (!zip.waitForFinished(-1) || zip.exitStatus() != QProcess::NormalExit || zip.exitCode() != 0)
        fail(QStringLiteral("zip failed (is Info-ZIP zip installed?)"));
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        fail(QStringLiteral("cannot write %1").arg(path));
}

// -------------------------------------------------------------------------------------------
// Report

void printRow(const char* step, const Timing& t, const QString& memory = {})
{
    std::printf("%-34s %10.1f %10.1f   %s\n", step, t.best, t.median, qPrintable(memory));
}

QString memoryText(qint64 peakKiB, qint64 beforeKiB, qint64 heldKiB = -1)
{
    QString text = QStringLiteral("peak %1 MiB (+%2 over %3)")
                       .arg(mib(peakKiB), 0, 'f', 1)
                       .arg(mib(peakKiB - beforeKiB), 0, 'f', 1)
                       .arg(mib(beforeKiB), 0, 'f', 1);
    if (heldKiB >= 0)
        text += QStringLiteral(", held %1 MiB").arg(mib(heldKiB), 0, 'f', 1);
    return text;
}

bool parseOptions(const QStringList& args, BenchOptions& options)
{
    for (int i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        bool ok = i + 1 < args.size();
        int value = ok ? args[i + 1].toInt(&ok) : 0;
        if (arg == QLatin1String("--items") && ok && value > 0)
            options.items = value;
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
    // To look at the package and the Info-ZIP files afterwards.
    if (qEnvironmentVariableIsSet("NW_BENCH_KEEP"))
        temp.setAutoRemove(false);
    if (!temp.isValid())
        fail(QStringLiteral("no temporary folder"));
    const QDir dir(temp.path());
    setProgramFolderOverride(dir.filePath(QStringLiteral("program")));
    QDir().mkpath(dir.filePath(QStringLiteral("program")));
    const QString packageFile = dir.filePath(QStringLiteral("Bench.zxx"));
    const QString noBackups = dir.filePath(QStringLiteral("no-such-folder"));
    const QString backups = dir.filePath(QStringLiteral("backups"));
    QDir().mkpath(backups);
    const QString password = AppSettings::defaultPackagePassword();
    const bool peakResets = resetPeak();

    std::printf("bench_package: %d items, %d runs, in %s\n", bench.items, bench.runs, qPrintable(temp.path()));
    if (!peakResets)
        std::printf("note: /proc/self/clear_refs refused; memory figures are process peaks\n");

    // 1. Build (not measured against anything).
    QElapsedTimer timer;
    timer.start();
    int topLevel = 0;
    {
        Package package(optionsWithBackupFolder(noBackups));
        package.ResetPackage();
        topLevel = buildPackage(package, bench.items);
        saveOrFail(package, packageFile);
    }
    const double buildMs = elapsedMs(timer);

    const qint64 packageBytes = QFileInfo(packageFile).size();
    qint64 mainBytes = 0;
    qint64 mainStored = 0;
    for (const MemberInfo& member : PackageArchive(packageFile, password).members()) {
        if (member.name == QLatin1String("Main.xml")) {
            mainBytes = member.size;
            mainStored = member.compressedSize;
        }
    }

    // 2. Open: a fresh package each run.
    std::vector<LoadedItem> lastTop;
    const Timing open = timeRuns(bench.runs, [&] {
        Package package(optionsWithBackupFolder(noBackups));
        lastTop = package.OpenPackage(packageFile).topLevel;
    });
    if (int(lastTop.size()) != topLevel)
        fail(QStringLiteral("open gave %1 top-level items, expected %2").arg(lastTop.size()).arg(topLevel));

    // Memory of one open, with the package still held.
    resetPeak();
    const qint64 beforeOpen = statusKiB("VmRSS");
    auto opened = std::make_unique<Package>(optionsWithBackupFolder(noBackups));
    if (const OpenOutcome outcome = opened->OpenPackage(packageFile); !outcome.ok)
        qFatal("%s", qPrintable(outcome.error));
    const qint64 openPeak = statusKiB("VmHWM");
    const qint64 openHeld = statusKiB("VmRSS") - beforeOpen;

    // Save of the opened package after one change, with no backup and then with the dated backup.
    int serial = 0;
    const Timing save = timeRuns(
        bench.runs, [&] { saveOrFail(*opened, packageFile); }, [&] { touchRecord(*opened, serial++); });
    // The part of a save that is ours before the archive library takes over.
    const Timing serialise = timeRuns(bench.runs, [&] {
        if (MainListText(opened->mainList()).isEmpty())
            fail(QStringLiteral("Main.xml serialised to nothing"));
    });
    resetPeak();
    const qint64 beforeSave = statusKiB("VmRSS");
    touchRecord(*opened, serial++);
    saveOrFail(*opened, packageFile);
    const qint64 savePeak = statusKiB("VmHWM");

    opened->setOptions(optionsWithBackupFolder(backups));
    const Timing saveBackup = timeRuns(
        bench.runs, [&] { saveOrFail(*opened, packageFile); }, [&] { touchRecord(*opened, serial++); });
    if (QDir(backups).entryList(QDir::Files).isEmpty())
        fail(QStringLiteral("the save with a backup folder made no backup"));
    opened.reset();

    // 3a. Baseline read: Info-ZIP unzip into memory and a bare pugixml parse.
    QByteArray unzipped;
    const Timing readBase = timeRuns(bench.runs, [&] {
        unzipped = unzipMember(packageFile, QStringLiteral("Main.xml"), password);
        pugi::xml_document doc;
        if (!doc.load_buffer(unzipped.constData(), size_t(unzipped.size())))
            fail(QStringLiteral("pugixml cannot parse Main.xml"));
    });
    resetPeak();
    const qint64 beforeBase = statusKiB("VmRSS");
    {
        const QByteArray bytes = unzipMember(packageFile, QStringLiteral("Main.xml"), password);
        pugi::xml_document doc;
        doc.load_buffer(bytes.constData(), size_t(bytes.size()));
    }
    const qint64 basePeak = statusKiB("VmHWM");

    // 3b. Baseline write: the same two members' bytes written and zipped by Info-ZIP.
    const PackageArchive archive(packageFile, password);
    const QByteArray mainXml = archive.readMember(QStringLiteral("Main.xml")).value_or(QByteArray());
    const QByteArray configXml = archive.readMember(QStringLiteral("Config.xml")).value_or(QByteArray());
    const QString zipFolder = dir.filePath(QStringLiteral("zip"));
    QDir().mkpath(zipFolder);
    const QString outZip = QDir(zipFolder).filePath(QStringLiteral("out.zip"));
    const Timing writeBase = timeRuns(
        bench.runs,
        [&] {
            writeFile(QDir(zipFolder).filePath(QStringLiteral("Config.xml")), configXml);
            writeFile(QDir(zipFolder).filePath(QStringLiteral("Main.xml")), mainXml);
            zipFiles(zipFolder, password);
        },
        [&] { QFile::remove(outZip); });

    std::printf("\nbuild (createItem x %d + first save): %.1f ms, %d top-level items\n", bench.items, buildMs,
                topLevel);
    std::printf("package %.2f MiB; Main.xml %.2f MiB (%.2f MiB deflated); Info-ZIP's out.zip %.2f MiB\n\n",
                double(packageBytes) / 1048576.0, double(mainBytes) / 1048576.0, double(mainStored) / 1048576.0,
                double(QFileInfo(outZip).size()) / 1048576.0);
    std::printf("%-34s %10s %10s   %s\n", "step", "best ms", "median ms", "memory (VmHWM of the step)");
    printRow("open (OpenPackage)", open, memoryText(openPeak, beforeOpen, openHeld));
    printRow("save, no backup (SavePackage)", save, memoryText(savePeak, beforeSave));
    printRow("  of which MainListText", serialise);
    printRow("save with dated backup", saveBackup);
    printRow("baseline a: unzip -p + pugixml", readBase, memoryText(basePeak, beforeBase));
    printRow("baseline b: write files + zip", writeBase);
    const double openRatio = open.best / readBase.best;
    const double saveRatio = save.best / writeBase.best;
    std::printf("\nopen / baseline a (best): %.2f  %s\n", openRatio, openRatio <= 2.0 ? "within 2x" : "OVER 2x");
    std::printf("save / baseline b (best): %.2f  %s\n", saveRatio, saveRatio <= 2.0 ? "within 2x" : "OVER 2x");
    std::printf("save with backup / baseline b (best): %.2f\n", saveBackup.best / writeBase.best);
    return 0;
}

} // namespace
} // namespace nw

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    nw::BenchOptions options;
    if (!nw::parseOptions(app.arguments(), options)) {
        std::fprintf(stderr, "usage: bench_package [--items N] [--runs R]\n");
        return 2;
    }
    return nw::run(options);
}
