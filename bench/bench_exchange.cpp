// Times exporting a branch of many items of every kind into a file of its own and importing that
// file under an item of another package.
//
//   bench_exchange [--items N] [--runs R]      (NW_BENCH_KEEP=1 keeps the temporary folder)
//
// The branch is one folder holding the items at random depths: documents and syntax texts with
// members of a few kilobytes, contacts, calendars with entries, sheets, archives with two stored
// files each, catalogs and folders. Export: the plan from the package in memory and the file.
// Import: the plan (reading and checking the file), the commit of the members into the package
// and the records joining it; the target package holds as many items of its own beforehand, so
// the commit also carries what was there.

#include "store/AppSettings.h"
#include "store/BranchExport.h"
#include "store/BranchImport.h"
#include "store/ItemKinds.h"
#include "store/MemberTransfer.h"
#include "store/Package.h"
#include "store/PackageArchive.h"
#include "store/StoredDate.h"

#include "BenchNames.h"
#include "BenchTiming.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <functional>

#include <sys/resource.h>

namespace nw {
using nw::bench::itemName;
using nw::bench::nextRandom;
using nw::bench::timeRuns;
using nw::bench::Timing;

namespace {

[[noreturn]] void fail(const QString& what)
{
    std::fprintf(stderr, "bench_exchange: %s\n", qPrintable(what));
    std::exit(1);
}

PackageOptions options()
{
    PackageOptions options;
    options.packagePassword = AppSettings::defaultPackagePassword();
    options.passPhrase = AppSettings::defaultPassPhrase();
    return options;
}

QByteArray text(int size, quint32& random)
{
    static const char words[][8] = {"note ", "item ", "tree ", "call ", "plan ", "list ", "home ", "work "};
    QByteArray bytes;
    bytes.reserve(size + 8);
    while (bytes.size() < size)
        bytes += words[nextRandom(random) % 8];
    return bytes;
}

// The branch's records and members as the kinds' storages keep them, written in one commit.
struct BuiltPackage
{
    int items = 0;
    int members = 0;
};

BuiltPackage buildPackage(const QString& path, int itemCount, quint32 seed)
{
    quint32 random = seed;
    std::vector<MemberWrite> members;
    QByteArray main = "<NWMainList>";
    std::map<qint32, QByteArray> parts;
    for (const ItemKind* kind : itemKindsWithParts())
        parts[kind->type] = QByteArray("<") + kind->typePart->documentElement + ">";
    std::vector<qint32> folders{1};
    qint32 entry = 0;
    const QString date = storedDateText(QDate(2020, 5, 17));
    for (qint32 id = 1; id <= itemCount; ++id) {
        const quint32 roll = nextRandom(random) % 100;
        const qint32 type = id == 1     ? FolderItem
                            : roll < 40 ? DocumentItem
                            : roll < 50 ? SyntaxItem
                            : roll < 60 ? ContactItem
                            : roll < 70 ? CalendarItem
                            : roll < 78 ? SpreadsheetItem
                            : roll < 83 ? ArchiveItem
                            : roll < 88 ? CatalogItem
                                        : FolderItem;
        const qint32 parent = id == 1 ? 0 : folders[nextRandom(random) % folders.size()];
        main += "<NWRoot><nwName>" + itemName(id, random).toUtf8().toBase64() + "</nwName><nwItemID>" +
                QByteArray::number(id) + "</nwItemID><nwItemType>" + QByteArray::number(type) +
                "</nwItemType><nwForeignKeyID>0</nwForeignKeyID><nwCreationDate>" + date.toUtf8() +
                "</nwCreationDate><nwModifyDate>" + date.toUtf8() + "</nwModifyDate><nwParentID>" +
                QByteArray::number(parent) +
                "</nwParentID><nwIcon>1</nwIcon><nwPassword></nwPassword>"
                "<nwEncoded>1</nwEncoded></NWRoot>";
        const QByteArray n = QByteArray::number(id);
        switch (type) {
        case FolderItem:
            folders.push_back(id);
            break;
        case DocumentItem:
            members.push_back({QStringLiteral("Rich/rch%1.Mzx").arg(id), "{\\rtf1 " + text(3000, random) + "}"});
            break;
        case SyntaxItem:
            parts[SyntaxItem] += "<NWRoot><nwItemID>" + n + "</nwItemID><HighLight>3</HighLight></NWRoot>";
            members.push_back({QStringLiteral("Syn/syn%1.syn").arg(id), text(1500, random)});
            break;
        case ContactItem:
            parts[ContactItem] += "<NWRoot><nwItemID>" + n + "</nwItemID><nwName>" + text(20, random).toBase64() +
                                  "</nwName><ImgType>.png</ImgType><Eml>YUBleC5vcmcNCg==</Eml></NWRoot>";
            break;
        case CalendarItem:
            parts[CalendarItem] += "<NWRoot1><nwCItemID>" + n + "</nwCItemID><nwCalenderItems>";
            for (int i = 0; i < 3; ++i)
                parts[CalendarItem] += "<NWRoot><nwItemID>" + QByteArray::number(++entry) + "</nwItemID><nwName>" +
                                       text(30, random).toBase64() + "</nwName></NWRoot>";
            parts[CalendarItem] += "</nwCalenderItems></NWRoot1>";
            break;
        case SpreadsheetItem:
            parts[SpreadsheetItem] +=
                "<NWRoot><nwItemID>0</nwItemID><nwTreeID>" + n + "</nwTreeID><nwWidths>NjQNCg==</nwWidths></NWRoot>";
            members.push_back({QStringLiteral("Spr/spr%1").arg(id), text(800, random)});
            break;
        case ArchiveItem:
            for (int i = 0; i < 2; ++i) {
                parts[ArchiveItem] += "<NWRoot><nwItemID>" + QByteArray::number(++entry) + "</nwItemID><nwTreeID>" + n +
                                      "</nwTreeID><nwFileName>f.txt</nwFileName></NWRoot>";
                members.push_back({QStringLiteral("Arc/arc%1").arg(entry), text(4000, random)});
            }
            break;
        case CatalogItem:
            members.push_back(
                {QStringLiteral("Cat/ct%1.xml").arg(id), "<Catalog>" + text(2000, random) + "</Catalog>"});
            break;
        default:
            break;
        }
    }
    MemberTransferJob job;
    job.targetPath = path;
    job.password = AppSettings::defaultPackagePassword();
    job.newTarget = true;
    job.writes.push_back({QStringLiteral("Main.xml"), main + "</NWMainList>"});
    for (const ItemKind* kind : itemKindsWithParts())
        job.writes.push_back({QString::fromLatin1(kind->typePart->memberName),
                              parts[kind->type] + "</" + kind->typePart->documentElement + ">"});
    const int memberCount = int(members.size());
    job.writes.insert(job.writes.end(), members.begin(), members.end());
    try {
        transferMembers(job);
    } catch (const ArchiveError& error) {
        fail(error.message());
    }
    return {itemCount, memberCount};
}

// Processor time of the process (user and system), so that figures taken on a busy machine can
// be told apart from the work itself.
double cpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Runs the step R times as timeRuns does, and gives the median processor time beside it.
void timed(const char* what, int runs, const std::function<void()>& step, const std::function<void()>& before = {})
{
    std::vector<double> cpu;
    const Timing wall = timeRuns(
        runs,
        [&] {
            const double start = cpuMs();
            step();
            cpu.push_back(cpuMs() - start);
        },
        before);
    std::printf("  %-32s wall best %8.1f ms  median %8.1f ms   cpu median %8.1f ms\n", what, wall.best, wall.median,
                nw::bench::summarise(cpu).median);
}

} // namespace
} // namespace nw

int main(int argc, char** argv)
{
    using namespace nw;
    QCoreApplication app(argc, argv);
    int items = 10000;
    int runs = 3;
    if (!nw::bench::readCounts(app.arguments(), {{"--items", &items}, {"--runs", &runs}},
                               "bench_exchange [--items N] [--runs R]"))
        return 2;

    QTemporaryDir dir;
    dir.setAutoRemove(qEnvironmentVariableIsEmpty("NW_BENCH_KEEP"));
    const QString sourcePath = dir.filePath(QStringLiteral("source.zxx"));
    const QString targetTemplate = dir.filePath(QStringLiteral("target-template.zxx"));
    const QString targetPath = dir.filePath(QStringLiteral("target.zxx"));
    const QString exportPath = dir.filePath(QStringLiteral("branch.zxx"));
    const BuiltPackage built = buildPackage(sourcePath, items, 1);
    buildPackage(targetTemplate, items, 2);

    Package source(options());
    if (const OpenOutcome opened = source.OpenPackage(sourcePath); !opened.ok)
        fail(opened.error);
    std::printf("bench_exchange: a branch of %d items with %d members (%.1f MB package), %d runs\n", built.items,
                built.members, double(QFileInfo(sourcePath).size()) / 1e6, runs);

    int exported = 0;
    timed("export (plan and file)", runs, [&] {
        const BranchExported done = ExportBranch(source, 1, exportPath);
        if (!done.ok)
            fail(done.error);
        exported = done.itemCount;
    });
    timed("  of which the plan", runs, [&] {
        if (const BranchExportPlan plan = planBranchExport(source, 1, exportPath); !plan.ok)
            fail(plan.error);
    });
    std::printf("  exported %d items, file %.1f MB\n", exported, double(QFileInfo(exportPath).size()) / 1e6);

    std::unique_ptr<Package> target;
    const auto freshTarget = [&] {
        QFile::remove(targetPath);
        if (!QFile::copy(targetTemplate, targetPath))
            fail(QStringLiteral("cannot copy the target package"));
        target = std::make_unique<Package>(options());
        if (const OpenOutcome opened = target->OpenPackage(targetPath); !opened.ok)
            fail(opened.error);
        // The parts are loaded as the program has them after showing an item of each kind.
        for (const ItemKind* kind : itemKindsWithParts())
            target->LoadTypePart(kind->type);
    };
    int imported = 0;
    timed(
        "import (plan, commit, records)", runs,
        [&] {
            const ImportedBranch done = ImportPackage(*target, 1, exportPath);
            if (!done.ok)
                fail(done.error);
            imported = done.itemCount;
        },
        freshTarget);
    BranchImportPlan plan;
    timed(
        "  of which the plan", runs, [&] { plan = planImport(*target, 1, exportPath); }, freshTarget);
    timed(
        "  of which the commit", runs,
        [&] {
            if (const Outcome done = commitImportMembers(plan); !done.ok)
                fail(done.error);
        },
        [&] {
            freshTarget();
            plan = planImport(*target, 1, exportPath);
        });
    std::printf("  imported %d items into a package of %d, goal under 2000 ms for each of export and import\n",
                imported, items);
    return 0;
}
