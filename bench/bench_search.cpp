// Times the search over a package of documents against grep over the same texts extracted to
// files, in the same run: 10,000 documents holding 50 MB of text, one word occurring once, found
// by a search of every item from the top (as "Find All" and nwtool search run it), with and
// without case. Goal: within 3x of grep -r (case) and grep -ri (no case).
//
//   bench_search [--documents N] [--kilobytes K] [--runs R] [--folder DIR]
//
// K is the text per document (default 5). With --folder the package and the texts are built in
// DIR, or taken from there when an earlier run left them.

#include "BenchOutcome.h"
#include "BenchTiming.h"

#include "store/AppSettings.h"
#include "store/ItemCreation.h"
#include "store/Package.h"
#include "types/rich/RichStorage.h"
#include "types/rich/RtfWriter.h"
#include "types/search/ItemSearch.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>

#include <sys/resource.h>

namespace nw {
namespace {

using bench::timeRuns;
using bench::Timing;

const char* const needle = "Quasimodoesque";

// Paragraphs of words drawn from a small vocabulary, as notes hold them, about `bytes` long.
QString noteText(QRandomGenerator& random, qsizetype bytes)
{
    static const char* const words[] = {
        "the",     "meeting", "notes",  "project", "review", "budget",   "schedule", "client", "draft",
        "report",  "with",    "and",    "for",     "next",   "week",     "update",   "plan",   "call",
        "summary", "items",   "open",   "closed",  "team",   "customer", "release",  "server", "backup",
        "invoice", "travel",  "Monday", "Friday",  "March",  "agreed",   "pending",  "follow", "up",
    };
    QString text;
    text.reserve(bytes + 64);
    int inParagraph = 0;
    while (text.size() < bytes) {
        text.append(QLatin1String(words[random.bounded(int(std::size(words)))]));
        if (++inParagraph == 60) {
            text.append(QLatin1Char('\n'));
            inParagraph = 0;
        } else {
            text.append(QLatin1Char(' '));
        }
    }
    return text;
}

PackageOptions options()
{
    PackageOptions options;
    options.packagePassword = AppSettings::defaultPackagePassword();
    options.passPhrase = AppSettings::defaultPassPhrase();
    return options;
}

// The package, and each document's text in a file of its own.
bool buildPackage(const QString& path, const QString& textFolder, int documents, qsizetype bytesEach)
{
    Package package(options());
    nw::bench::requireOk(package.OpenPackage(path));
    RichStorage storage(package);
    QRandomGenerator random(18);
    const QFont font(QStringLiteral("Arial"), 10);
    QDir().mkpath(textFolder);
    qint64 total = 0;
    for (int i = 0; i < documents; ++i) {
        NewItemRequest request;
        request.caption = QStringLiteral("Note %1").arg(i);
        request.parentId = 0;
        const CreatedItem created = createItem(package, request);
        if (!created.ok)
            return false;
        QString text = noteText(random, bytesEach);
        if (i == documents * 2 / 3)
            text.insert(text.size() / 2, QLatin1String(needle) + QLatin1Char(' '));
        storage.storeItemWithNextSave(created.data, RtfWriter::writePlainText(text, font), 0, 0);
        QFile file(QStringLiteral("%1/%2.txt").arg(textFolder).arg(created.data.ItemID));
        if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0)
            return false;
        total += text.size();
    }
    std::printf("  %d documents, %.1f MB of text\n", documents, double(total) / (1 << 20));
    return package.SavePackage(withoutExtension(path)).ok;
}

// Processor time (user and system) of this process or of its finished children, in ms: on a
// machine shared with other work, the wall clock of a search on several threads says little.
double cpuMs(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1000.0 + double(t.tv_usec) / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

int grepCount(const QStringList& arguments)
{
    QProcess grep;
    grep.start(QStringLiteral("grep"), arguments);
    grep.waitForFinished(-1);
    return int(grep.readAllStandardOutput().count('\n'));
}

int run(int documents, int kilobytes, int runs, const QString& keptFolder)
{
    QTemporaryDir temporary(QDir::tempPath() + QStringLiteral("/bench-search-XXXXXX"));
    const QDir folder(keptFolder.isEmpty() ? temporary.path() : keptFolder);
    const QString path = folder.filePath(QStringLiteral("search.zxx"));
    const QString texts = folder.filePath(QStringLiteral("texts"));
    std::printf("building...\n");
    if (!QFile::exists(path) && !buildPackage(path, texts, documents, qsizetype(kilobytes) * 1024)) {
        std::fprintf(stderr, "the package could not be built\n");
        return 1;
    }

    Package package(options());
    if (!package.OpenPackage(path).ok) {
        std::fprintf(stderr, "the package could not be opened\n");
        return 1;
    }
    struct Measured
    {
        Timing timing;
        int hits = 0;
        double cpuMs = 0; // a run's processor time, on average
    };
    const auto search = [&](bool caseSensitive) {
        SearchOptions options;
        options.text = QString::fromLatin1(needle);
        options.caseSensitive = caseSensitive;
        options.kinds = {SearchKind::Caption, SearchKind::Document};
        Measured measured;
        const double cpuBefore = cpuMs(RUSAGE_SELF);
        measured.timing = timeRuns(runs, [&] {
            measured.hits = 0;
            ItemSearch::findAll(package, options, {}, [&](const SearchHit&) { return ++measured.hits, true; });
        });
        measured.cpuMs = (cpuMs(RUSAGE_SELF) - cpuBefore) / runs;
        return measured;
    };
    const auto grep = [&](const QStringList& arguments) {
        Measured measured;
        const double cpuBefore = cpuMs(RUSAGE_CHILDREN);
        measured.timing = timeRuns(runs, [&] { measured.hits = grepCount(arguments); });
        measured.cpuMs = (cpuMs(RUSAGE_CHILDREN) - cpuBefore) / runs;
        return measured;
    };

    // Both read warm files: the package once, the texts once, before anything is timed.
    grep({QStringLiteral("-r"), QStringLiteral("-l"), QString::fromLatin1(needle), texts});
    search(true);
    const Measured grepCase = grep({QStringLiteral("-r"), QString::fromLatin1(needle), texts});
    const Measured searchCase = search(true);
    const Measured grepNoCase = grep({QStringLiteral("-ri"), QString::fromLatin1(needle), texts});
    const Measured searchNoCase = search(false);

    std::printf("%-30s %10s %10s %8s %6s\n", "step", "best ms", "median ms", "cpu ms", "hits");
    const auto line = [](const char* step, const Measured& m) {
        std::printf("%-30s %10.1f %10.1f %8.1f %6d\n", step, m.timing.best, m.timing.median, m.cpuMs, m.hits);
    };
    line("grep -r (case)", grepCase);
    line("search, case sensitive", searchCase);
    line("grep -ri (no case)", grepNoCase);
    line("search, no case", searchNoCase);
    std::printf("search / grep, best wall clock: case %.2fx, no case %.2fx (goal: within 3x)\n",
                searchCase.timing.best / grepCase.timing.best, searchNoCase.timing.best / grepNoCase.timing.best);
    std::printf("search / grep, processor time: case %.2fx, no case %.2fx\n", searchCase.cpuMs / grepCase.cpuMs,
                searchNoCase.cpuMs / grepNoCase.cpuMs);
    return searchCase.hits == 1 && searchNoCase.hits == 1 ? 0 : 1;
}

} // namespace
} // namespace nw

int main(int argc, char** argv)
{
    // The RTF of the documents is written with a font, which needs the GUI library's fonts.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    int documents = 10000;
    int kilobytes = 5;
    int runs = 5;
    const QStringList arguments = app.arguments();
    const qsizetype folderAt = arguments.indexOf(QStringLiteral("--folder"));
    const QString folder = folderAt > 0 ? arguments.value(folderAt + 1) : QString();
    QStringList counts = arguments;
    if (folderAt > 0)
        counts.remove(folderAt, std::min<qsizetype>(2, counts.size() - folderAt));
    if (!nw::bench::readCounts(counts, {{"--documents", &documents}, {"--kilobytes", &kilobytes}, {"--runs", &runs}},
                               "bench_search [--documents N] [--kilobytes K] [--runs R] [--folder DIR]"))
        return 2;
    if (!folder.isEmpty())
        QDir().mkpath(folder);
    return nw::run(documents, kilobytes, runs, folder);
}
