// Times numbered lists and tables as word processors write them: adding a document of N list items
// (nwtool add --from: RTF read, written and stored, the package saved) and printing it with its
// numbers (nwtool show). Goal: a 10,000-item numbered list adds in under 0.5 s. For comparison, a
// table of N rows of three cells, which goes through Qt's document.
//
//   bench_richlists [--items N] [--runs R]   (without --items: 10,000, 20,000 and 40,000)

#include "CliTestSupport.h"

#include "cli/Nwtool.h"

#include "BenchApplication.h"
#include "BenchTiming.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>

namespace nw {
namespace {

using bench::timeRuns;
using bench::Timing;

// A list of three levels: items numbered 1. 2. 3., every tenth with two lettered items below it.
QByteArray numberedList(int items)
{
    // The header sets up one list with two levels: level 0 numbered with an indent of 720 twips,
    // level 1 lettered at 1440, each with a hanging indent of 360.
    QByteArray bytes = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}\r\n"
                       "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc0\\levelstartat1"
                       "{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-360\\li720}{\\listlevel\\levelnfc4"
                       "\\levelstartat1{\\leveltext\\'02\\'01.;}{\\levelnumbers\\'01;}\\fi-360\\li1440}\\listid1}}\r\n"
                       "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}}\r\n";
    bytes.reserve(bytes.size() + qsizetype(items) * 80);
    int number = 0;
    for (int item = 0; item < items; ++item) {
        // Items whose index ends in 8 or 9 are the two sub-items of each ten.
        const bool sub = item % 10 >= 8;
        // Only top-level items advance the number: items 0 to 7 get 1 to 8, items 8 and 9 keep 8,
        // and item 10 gets 9.
        number = sub ? number : number + 1;
        // \listtext holds the number as plain text, and \ls1 with \ilvl0 or \ilvl1 ties the
        // paragraph to the list and chooses its level.
        bytes.append("{\\listtext\\pard\\plain\\f0\\fs20 ")
            .append(QByteArray::number(number))
            .append(".\\tab}\\pard\\fi-360\\li")
            .append(sub ? "1440\\ls1\\ilvl1" : "720\\ls1\\ilvl0")
            .append("\\f0\\fs20 Item ")
            .append(QByteArray::number(item))
            .append(" of the list\\par\r\n");
    }
    bytes.append("}\r\n");
    return bytes;
}

QByteArray tableRows(int rows)
{
    QByteArray bytes = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}\r\n";
    bytes.reserve(bytes.size() + qsizetype(rows) * 120);
    for (int row = 0; row < rows; ++row) {
        // Every row defines three cells ending at 2,000, 4,000 and 6,000 twips and fills them with
        // the row label, a number and a word.
        bytes.append("\\trowd\\trgaph108\\cellx2000\\cellx4000\\cellx6000\r\n\\pard\\intbl\\f0\\fs20 Row ")
            .append(QByteArray::number(row))
            .append("\\cell\\pard\\intbl 12.50\\cell\\pard\\intbl note\\cell\\row\r\n");
    }
    // A final paragraph outside the table closes the document.
    bytes.append("\\pard\\par}\r\n");
    return bytes;
}

// Runs an nwtool command in this process with in-memory streams; on a non-zero code it echoes the
// command and its error text to stderr, and when asked hands back what it printed.
int nwtool(const QStringList& arguments, QByteArray* output = nullptr)
{
    QBuffer out;
    QBuffer err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    const int code = cli::runNwtool(arguments, cli::CommandIo{out, err});
    if (code != 0)
        std::fprintf(stderr, "nwtool %s: %s\n", qPrintable(arguments.join(QLatin1Char(' '))), err.data().constData());
    if (output)
        *output = out.data();
    return code;
}

void printRow(const QString& step, const Timing& t, const QString& extra = {})
{
    std::printf("%-40s %10.1f %10.1f   %s\n", qPrintable(step), t.best, t.median, qPrintable(extra));
    std::fflush(stdout);
}

// Writes the input to input.rtf, times adding it to a fresh package, then times printing it;
// goalMs of 0 means no goal is shown.
bool measure(const test::ProgramFolderScope& program, const char* name, const QByteArray& bytes, int runs,
             double goalMs)
{
    const QString file = program.path() + QStringLiteral("/input.rtf");
    const QString package = program.path() + QStringLiteral("/lists.zxx");
    if (!test::writeFileBytes(file, bytes))
        return false;
    std::printf("\n%s (%.2f MB)\n", name, double(bytes.size()) / 1e6);
    bool ok = true;
    const Timing add = timeRuns(
        runs,
        [&] {
            ok = ok && nwtool({QStringLiteral("add"), package, QStringLiteral("--type"), QStringLiteral("Document"),
                               QStringLiteral("--name"), QStringLiteral("List"), QStringLiteral("--from"), file}) == 0;
        },
        [&] {
            QFile::remove(package);
            // The fresh package holds only what the timed add puts in it, so the document is item
            // 1.
            ok = ok && nwtool({QStringLiteral("new"), package}) == 0;
        });
    if (!ok)
        return false;
    printRow(QStringLiteral("add (nwtool add --from)"), add,
             goalMs > 0 ? (add.median <= goalMs ? QStringLiteral("met") : QStringLiteral("over")) : QString());
    QByteArray shown;
    const Timing show = timeRuns(runs, [&] {
        ok = ok && nwtool({QStringLiteral("show"), package, QStringLiteral("1")}, &shown) == 0;
    });
    printRow(QStringLiteral("show (nwtool show)"), show,
             QStringLiteral("last line: %1").arg(QString::fromUtf8(shown.trimmed().split('\n').last())));
    return ok;
}

bool run(const QList<int>& sizes, int runs)
{
    test::ProgramFolderScope program;
    std::printf("bench_richlists: %d runs; best and median in ms\n", runs);
    for (const int items : sizes) {
        const QByteArray list = numberedList(items);
        const QByteArray table = tableRows(items);
        // Only the 10,000-item list carries the 0.5 s goal; a failure in either measure stops all
        // later sizes.
        if (!measure(program, qPrintable(QStringLiteral("%1 numbered items").arg(items)), list, runs,
                     items == 10000 ? 500 : 0) ||
            !measure(program, qPrintable(QStringLiteral("table of %1 rows").arg(items)), table, runs, 0))
            return false;
    }
    return true;
}

} // namespace
} // namespace nw

int main(int argc, char** argv)
{
    nw::bench::preferOffscreen();
    QGuiApplication app(argc, argv);
    int items = 0;
    int runs = 3;
    // Options are read in pairs and unknown ones are skipped; atoi turns a non-number into 0,
    // which std::max raises to 1, so "--items abc" means a single item.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (qstrcmp(argv[i], "--items") == 0)
            items = std::max(1, atoi(argv[i + 1]));
        else if (qstrcmp(argv[i], "--runs") == 0)
            runs = std::max(1, atoi(argv[i + 1]));
    }
    // Without --items, items stays 0 and the three default sizes are used.
    const QList<int> sizes = items > 0 ? QList<int>{items} : QList<int>{10000, 20000, 40000};
    return nw::run(sizes, runs) ? 0 : 1;
}
