// Times the copies of whole files between the disk and an archive item: storing a large file as a
// new entry, writing it out again and reloading it, each against cp of the same file on the same
// disk, with the peak memory of each step; and listing an archive item of 10,000 entries. Goals:
// each copy within 1.5 times cp, under 64 MiB above the idle process, the listing under 100 ms.
//
//   bench_archive [--mb N] [--entries N] [--runs R] [--folder DIR]
//
// The files go to a temporary folder inside DIR (default: the current folder), so run it from the
// disk whose speed is wanted; the folder is removed at the end. The package writes are durable
// (flushed to disk before the rename), which cp is not: "cp + sync" is cp followed by sync of the
// copy, the fair comparison for them.
//
// Memory is the peak resident set (VmHWM of /proc/self/status), reset before each step by writing
// "5" to /proc/self/clear_refs, after malloc_trim has handed freed heap back. "cpu" is the
// processor time (user and system) of this process during the step, median of the runs: on a
// machine shared with other work it changes far less than the time on the clock.

#include "BenchOutcome.h"
#include "cli/Nwtool.h"
#include "store/AppSettings.h"
#include "store/ItemCreation.h"
#include "store/ItemKinds.h"
#include "store/Package.h"
#include "store/ProgramPaths.h"
#include "types/archive/ArchiveStorage.h"

#include "BenchMemory.h"
#include "BenchTiming.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

namespace nw {
namespace {

using bench::elapsedMs;
using bench::summarise;
using bench::Timing;

[[noreturn]] void fail(const QString& what)
{
    std::fprintf(stderr, "bench_archive: %s\n", qPrintable(what));
    std::exit(1);
}

using nw::bench::mib;
using nw::bench::resetPeak;
using nw::bench::statusKiB;

// Bytes that no compressor or deduplicating disk makes light of: xorshift, written a MiB at a time.
void writeRandomFile(const QString& path, int megabytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail(QStringLiteral("%1: %2").arg(path, file.errorString()));
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    quint64 state = 0x9E3779B97F4A7C15ull;
    for (int m = 0; m < megabytes; ++m) {
        auto* words = reinterpret_cast<quint64*>(chunk.data());
        for (qsizetype i = 0; i < chunk.size() / qsizetype(sizeof(quint64)); ++i) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            words[i] = state;
        }
        if (file.write(chunk) != chunk.size())
            fail(QStringLiteral("%1: %2").arg(path, file.errorString()));
    }
    if (!file.flush() || ::fsync(file.handle()) != 0)
        fail(QStringLiteral("%1: cannot be flushed").arg(path));
}

void runProgram(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted() || !process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        fail(QStringLiteral("%1 %2 failed: %3")
                 .arg(program, arguments.join(QLatin1Char(' ')),
                      QString::fromLocal8Bit(process.readAllStandardError())));
}

PackageOptions benchOptions(const QString& packagePassword = AppSettings::defaultPackagePassword())
{
    PackageOptions options;
    options.packagePassword = packagePassword;
    options.passPhrase = AppSettings::defaultPassPhrase();
    return options;
}

// User and system time of this process so far.
double processCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

struct Measured
{
    Timing time;
    Timing cpu;
    qint64 peakKiB = 0; // the highest VmHWM of the runs
    qint64 idleKiB = 0; // the resident set before the run that peaked
};

// Each run: before() untimed, the step timed with its peak memory, after() untimed.
Measured measure(int runs, const std::function<void()>& step, const std::function<void()>& before = {},
                 const std::function<void()>& after = {})
{
    Measured measured;
    std::vector<double> ms;
    std::vector<double> cpuMs;
    for (int run = 0; run < runs; ++run) {
        if (before)
            before();
        resetPeak();
        const qint64 idle = statusKiB("VmRSS");
        const double cpuBefore = processCpuMs();
        QElapsedTimer timer;
        timer.start();
        step();
        ms.push_back(elapsedMs(timer));
        cpuMs.push_back(processCpuMs() - cpuBefore);
        const qint64 peak = statusKiB("VmHWM");
        if (peak - idle > measured.peakKiB - measured.idleKiB) {
            measured.peakKiB = peak;
            measured.idleKiB = idle;
        }
        if (after)
            after();
    }
    measured.time = summarise(std::move(ms));
    measured.cpu = summarise(std::move(cpuMs));
    return measured;
}

void printCopyRow(const char* step, const Measured& ours, const Timing& cp, const Timing& cpSync)
{
    std::printf("%-34s %9.0f %9.0f %9.0f %9.0f %9.0f   %5.2f %5.2f   %7.1f %7.1f\n", step, ours.time.best,
                ours.time.median, ours.cpu.median, cp.median, cpSync.median, ours.time.median / cp.median,
                ours.time.median / cpSync.median, mib(ours.idleKiB), mib(ours.peakKiB - ours.idleKiB));
}

void printRow(const char* step, const Timing& t, double goal)
{
    std::printf("%-48s %9.2f %9.2f   %s\n", step, t.best, t.median, t.median <= goal ? "met" : "OVER");
}

// A package holding one archive item, saved; gives the item.
TNodeData archivePackage(Package& package, const QString& path)
{
    QFile::remove(path);
    nw::bench::requireOk(package.OpenPackage(path));
    NewItemRequest request;
    request.caption = QStringLiteral("Files");
    request.typeName = itemTypeName(ArchiveItem);
    const CreatedItem item = createItem(package, request);
    if (!item.ok || !package.SavePackage(withoutExtension(path)).ok)
        fail(QStringLiteral("%1: the archive item cannot be made").arg(path));
    return item.data;
}

void benchLargeFile(const QString& folder, int megabytes, int runs)
{
    const QString source = folder + QStringLiteral("/large.bin");
    const QString copy = folder + QStringLiteral("/copy.bin");
    const QString extracted = folder + QStringLiteral("/extracted.bin");
    const QString path = folder + QStringLiteral("/archive.zxx");
    writeRandomFile(source, megabytes);

    const auto cpTime = [&](bool sync) {
        return measure(
                   runs,
                   [&] {
                       runProgram(QStringLiteral("cp"), {source, copy});
                       if (sync)
                           runProgram(QStringLiteral("sync"), {copy});
                   },
                   [&] { QFile::remove(copy); })
            .time;
    };
    const Timing cp = cpTime(false);
    const Timing cpSync = cpTime(true);

    std::printf("%-34s %9s %9s %9s %9s %9s   %5s %5s   %7s %7s\n", "step (ms, MiB)", "best", "median", "cpu", "cp",
                "cp+sync", "/cp", "/sync", "idle", "+peak");

    Package package(benchOptions());
    TNodeData item;
    rArchive entry;
    const Measured add = measure(
        runs,
        [&] {
            const ArchiveStorage::Added added = ArchiveStorage(package).AddEntry(source, item.ItemID);
            if (!added.ok)
                fail(added.error);
            entry = added.entry;
        },
        [&] { item = archivePackage(package, path); });
    printCopyRow("add the file as an entry", add, cp, cpSync);

    // The record reaches the package with the next save, which rewrites the whole package file.
    const Measured save = measure(1, [&] {
        if (const SaveOutcome saved = package.SavePackage(withoutExtension(path)); !saved.ok)
            fail(saved.error);
    });
    printCopyRow("the save after it (package rewritten)", save, cp, cpSync);

    const Measured extract = measure(
        runs,
        [&] {
            if (const ArchiveFiles::Copied copied = ArchiveStorage(package).ExtractEntry(entry, extracted); !copied.ok)
                fail(copied.error);
        },
        [&] { QFile::remove(extracted); });
    printCopyRow("extract the entry", extract, cp, cpSync);
    if (QFileInfo(extracted).size() != QFileInfo(source).size())
        fail(QStringLiteral("the extracted file differs in size"));

    const Measured reload = measure(runs, [&] {
        const ArchiveStorage::Added refreshed = ArchiveStorage(package).RefreshEntry(source, entry);
        if (!refreshed.ok)
            fail(refreshed.error);
    });
    printCopyRow("reload the entry from the file", reload, cp, cpSync);

    // Where the time of a copy goes: the same add and extraction in a package without a password,
    // whose members are not enciphered.
    Package plain(benchOptions(QString()));
    const Measured plainAdd = measure(
        runs,
        [&] {
            const ArchiveStorage::Added added = ArchiveStorage(plain).AddEntry(source, item.ItemID);
            if (!added.ok)
                fail(added.error);
            entry = added.entry;
        },
        [&] { item = archivePackage(plain, path); });
    printCopyRow("  add, not enciphered", plainAdd, cp, cpSync);
    const Measured plainExtract = measure(
        runs,
        [&] {
            if (const ArchiveFiles::Copied copied = ArchiveStorage(plain).ExtractEntry(entry, extracted); !copied.ok)
                fail(copied.error);
        },
        [&] { QFile::remove(extracted); });
    printCopyRow("  extract, not enciphered", plainExtract, cp, cpSync);

    QFile::remove(source);
    QFile::remove(copy);
    QFile::remove(extracted);
    QFile::remove(path);
}

// Records made directly, each with a small member, in one save: 10,000 copies of files would time
// the disk, not the listing.
void benchListing(const QString& folder, int entries, int runs)
{
    const QString path = folder + QStringLiteral("/listing.zxx");
    {
        Package package(benchOptions());
        const TNodeData item = archivePackage(package, path);
        ArchiveStorage storage(package);
        if (!storage.LoadPart().ok)
            fail(QStringLiteral("%1: Archive.xml cannot be read").arg(path));
        const QDateTime now = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch());
        for (int n = 1; n <= entries; ++n) {
            rArchive entry;
            entry.TreeID = item.ItemID;
            entry.ItemID = n;
            entry.FileName = QStringLiteral("report %1.pdf").arg(n);
            entry.Source = QStringLiteral("/home/user/Documents/reports/%1/report %2.pdf").arg(n % 40).arg(n);
            entry.FileDate = now.addSecs(-n * 3600);
            entry.ModifiedDate = now;
            entry.Version = 1 + n % 3;
            storage.AddRecord(entry);
            package.stageMemberForSave({ArchiveFiles::memberName(n), QByteArray::number(n)});
        }
        package.counters().archive = entries;
        if (const SaveOutcome saved = package.SavePackage(withoutExtension(path)); !saved.ok)
            fail(saved.error);
    }

    std::printf("\n%-48s %9s %9s   %s\n", "step (ms)", "best", "median", "goal");
    std::unique_ptr<Package> package;
    qint32 itemId = 0;
    const auto open = [&] {
        package = std::make_unique<Package>(benchOptions());
        const OpenOutcome opened = package->OpenPackage(path);
        if (!opened.ok || opened.topLevel.empty())
            fail(QStringLiteral("%1 cannot be opened").arg(path));
        itemId = opened.topLevel.front().data.ItemID;
    };
    size_t shown = 0;
    const Timing loadAndShow = bench::timeRuns(
        runs,
        [&] {
            ArchiveStorage storage(*package);
            if (!storage.LoadPart().ok)
                fail(QStringLiteral("Archive.xml cannot be read"));
            shown = storage.ShowItem(itemId).size();
        },
        open);
    printRow("LoadPart and ShowItem", loadAndShow, 100);
    const Timing showOnly = bench::timeRuns(runs, [&] { shown = ArchiveStorage(*package).ShowItem(itemId).size(); });
    printRow("ShowItem, the part loaded", showOnly, 100);
    if (shown != size_t(entries))
        fail(QStringLiteral("%1 entries shown of %2").arg(shown).arg(entries));

    QByteArray printed;
    const Timing tool = bench::timeRuns(runs, [&] {
        QBuffer out;
        QBuffer err;
        out.open(QIODevice::WriteOnly);
        err.open(QIODevice::WriteOnly);
        if (cli::runNwtool({QStringLiteral("show"), path, QString::number(itemId)}, cli::CommandIo{out, err}) != 0)
            fail(QStringLiteral("nwtool show failed: %1").arg(QString::fromUtf8(err.data())));
        printed = out.data();
    });
    printRow("nwtool show (open, list members, print)", tool, 1000);
    if (printed.count('\n') != entries)
        fail(QStringLiteral("nwtool show printed %1 lines").arg(printed.count('\n')));
}

int run(int megabytes, int entries, int runs, const QString& parent)
{
    QTemporaryDir folder(parent + QStringLiteral("/bench-archive-XXXXXX"));
    if (!folder.isValid())
        fail(QStringLiteral("%1: no temporary folder can be made there").arg(parent));
    // nwtool reads its settings from the program folder; they stay in the temporary one.
    setProgramFolderOverride(folder.path());
    if (!resetPeak())
        std::printf("note: /proc/self/clear_refs refused; memory figures are process peaks\n");
    std::printf("bench_archive: a %d MiB file in %s, an item of %d entries; %d runs\n\n", megabytes,
                qPrintable(folder.path()), entries, runs);
    benchLargeFile(folder.path(), megabytes, runs);
    benchListing(folder.path(), entries, runs);
    return 0;
}

} // namespace
} // namespace nw

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int megabytes = 500;
    int entries = 10000;
    int runs = 3;
    const char* usage = "bench_archive [--mb N] [--entries N] [--runs R] [--folder DIR]";
    const QStringList arguments = app.arguments();
    QString parent = QDir::currentPath();
    const qsizetype folderAt = arguments.indexOf(QStringLiteral("--folder"));
    if (folderAt > 0 && folderAt + 1 < arguments.size())
        parent = arguments.at(folderAt + 1);
    if (!nw::bench::readCounts(arguments, {{"--mb", &megabytes}, {"--entries", &entries}, {"--runs", &runs}}, usage))
        return 2;
    return nw::run(megabytes, entries, runs, parent);
}
