// Times long documents, 250,000 to 1,000,000 lines, as nwtool and the desktop program handle them:
// adding one from a file (nwtool add --from: the file read as text or RTF, the RTF written, the
// member stored and the package saved), printing its text (nwtool show: the member read as RTF and
// printed), showing it in the document editor (the focus moves to it from a folder, until the
// events are processed) and storing it from there after a change (RTF written, member saved).
// Goals: adding and printing 1,000,000 lines each under 2 s.
//
//   bench_longdocs [--lines N] [--runs R]   (without --lines: 250,000, 500,000 and 1,000,000)

#include "CliTestSupport.h"
#include "ScriptedPrompts.h"

#include "cli/Nwtool.h"
#include "gui/ItemTreeModel.h"
#include "gui/ItemTreeView.h"
#include "gui/MainWindow.h"
#include "gui/frames/rich/RichFrame.h"
#include "store/Package.h"

#include "BenchApplication.h"
#include "BenchTiming.h"
#include "BenchWindow.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QTextCursor>
#include <QTextEdit>

#include <cstdio>

namespace nw {
namespace {

using bench::timeRuns;
using bench::Timing;

// One kind of generated input: a label for the report, the file suffix that decides whether the
// file is read as text or RTF, and the generator that builds the bytes for a line count.
struct Input
{
    const char* name;
    const char* suffix;
    QByteArray (*make)(int lines);
};

// Lines of words, a few of them beyond ASCII, as UTF-8 text.
QByteArray textLines(int lines)
{
    QByteArray bytes;
    // 56 bytes covers the longest line up to 999,999: 5 for "Line ", 6 digits, 24 up to "Gr", the
    // four escaped bytes, 6 for "e and ", 3 digits of the remainder and 8 for " words.\n".
    bytes.reserve(qsizetype(lines) * 56);
    for (int line = 0; line < lines; ++line) {
        // The literal is split after the escapes so that the following "e" is not read as one more
        // hex digit of the last \x escape.
        bytes.append("Line ")
            .append(QByteArray::number(line))
            .append(" of a long note, with Gr\xc3\xbc\xc3\x9f"
                    "e and ");
        bytes.append(QByteArray::number(line % 997)).append(" words.\n");
    }
    return bytes;
}

// Empty paragraphs as a word processor writes them, one more than lines printed.
QByteArray emptyParagraphs(int lines)
{
    QByteArray bytes = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}\r\n\\viewkind4";
    bytes.reserve(bytes.size() + qsizetype(lines) * 24);
    // One paragraph setup, then only bare \par marks, so each paragraph is empty and carries no
    // formatting of its own.
    bytes.append("\\pard\\f0\\fs20");
    for (int line = 0; line < lines; ++line)
        bytes.append("\\par\r\n");
    bytes.append("}\r\n");
    return bytes;
}

// Every line count in run is tried with each entry in this order, text lines first.
const Input inputs[] = {
    {"text lines", "txt", textLines},
    {"empty paragraphs", "rtf", emptyParagraphs},
};

// Runs an nwtool command in this process with in-memory streams; on a non-zero code it echoes the
// command and its error text to stderr, and when asked hands back what the command printed.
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
    // The columns are the step, the best and the median time in ms, then a note such as the goal
    // outcome.
    std::printf("%-46s %10.1f %10.1f   %s\n", qPrintable(step), t.best, t.median, qPrintable(extra));
    // Flushed so that each row appears as soon as its step ends, even when stdout is a pipe.
    std::fflush(stdout);
}

QString goal(const Timing& t, double ms)
{
    // Judged on the median, not the best: a median of 1,850 ms against 2,000 gives "met".
    return t.median <= ms ? QStringLiteral("met") : QStringLiteral("over");
}

// A package with a folder (item 1) and the document (item 2) added from the file.
bool addDocument(const QString& package, const QString& file)
{
    QFile::remove(package);
    // The && chain stops at the first failing command and returns false.
    return nwtool({QStringLiteral("new"), package}) == 0 &&
           nwtool({QStringLiteral("add"), package, QStringLiteral("--type"), QStringLiteral("Folder/Directory"),
                   QStringLiteral("--name"), QStringLiteral("A folder")}) == 0 &&
           nwtool({QStringLiteral("add"), package, QStringLiteral("--type"), QStringLiteral("Document"),
                   QStringLiteral("--name"), QStringLiteral("B document"), QStringLiteral("--from"), file}) == 0;
}

bool run(const QList<int>& sizes, int runs)
{
    test::ProgramFolderScope program;
    gui::test::ScriptedPrompts prompts;
    std::printf("bench_longdocs: %d runs; best and median in ms\n", runs);
    for (const int lines : sizes) {
        for (const Input& input : inputs) {
            const QByteArray bytes = input.make(lines);
            // The same input path is overwritten for each size and input.
            const QString file = program.path() + QStringLiteral("/input.") + QLatin1String(input.suffix);
            if (!test::writeFileBytes(file, bytes))
                return false;
            std::printf("\n%d %s (%.1f MB of %s)\n", lines, input.name, double(bytes.size()) / 1e6, input.suffix);
            const QString package = program.path() + QStringLiteral("/long.zxx");

            // The timed lambdas return nothing, so failures collect in ok; once it is false, the
            // && skips every later nwtool call.
            bool ok = true;
            const Timing add = timeRuns(
                runs,
                [&] {
                    ok = ok && nwtool({QStringLiteral("add"), package, QStringLiteral("--type"),
                                       QStringLiteral("Document"), QStringLiteral("--name"),
                                       QStringLiteral("B document"), QStringLiteral("--from"), file}) == 0;
                },
                [&] {
                    // This untimed step rebuilds a package holding only the folder, so each timed
                    // add makes the same item 2 in a package of the same size.
                    QFile::remove(package);
                    ok = ok && nwtool({QStringLiteral("new"), package}) == 0 &&
                         nwtool({QStringLiteral("add"), package, QStringLiteral("--type"),
                                 QStringLiteral("Folder/Directory"), QStringLiteral("--name"),
                                 QStringLiteral("A folder")}) == 0;
                });
            if (!ok)
                return false;
            printRow(QStringLiteral("add (nwtool add --from)"), add, goal(add, 2000));

            QByteArray shown;
            const Timing show = timeRuns(runs, [&] {
                // Item 2 is the document added by the timed step; the last run's output stays in
                // shown so its lines can be counted.
                ok = ok && nwtool({QStringLiteral("show"), package, QStringLiteral("2")}, &shown) == 0;
            });
            if (!ok)
                return false;
            printRow(QStringLiteral("show (nwtool show)"), show,
                     goal(show, 2000) + QStringLiteral(", %1 lines printed").arg(shown.count('\n')));

            // Rebuilt from scratch so the program opens a package in the known layout of a folder
            // and then the document.
            if (!addDocument(package, file))
                return false;
            const std::unique_ptr<gui::MainWindow> opened = bench::openProgramOn(program, package);
            gui::MainWindow& window = *opened;
            auto& tree = window.tree();
            // Top-level rows 0 and 1 are the folder and the document, in the order they were
            // added.
            const QModelIndex folder = window.model().index(0, 0);
            const QModelIndex document = window.model().index(1, 0);
            // The focus starts on the folder so that the first timed run really moves it to the
            // document.
            tree.setCurrentIndex(folder);
            QCoreApplication::processEvents();
            // Each run moves the focus to the document and processes the events, so the editor has
            // loaded it; the last step moves it back to the folder so the next run loads it
            // afresh.
            const Timing editor = timeRuns(
                runs,
                [&] {
                    tree.setCurrentIndex(document);
                    QCoreApplication::processEvents();
                },
                {},
                [&] {
                    tree.setCurrentIndex(folder);
                    QCoreApplication::processEvents();
                });
            printRow(QStringLiteral("show in the document editor"), editor);

            // The editor timing ends with the focus on the folder, so it is moved to the document
            // again before the frame is used.
            tree.setCurrentIndex(document);
            QCoreApplication::processEvents();
            auto* frame = window.findChild<gui::RichFrame*>();
            auto* text = frame->findChild<QTextEdit*>(QStringLiteral("JvRichEdit1"));
            // Before each store a character is inserted at the start of the editor's text, so
            // every StoreItem has a change to write.
            const Timing store = timeRuns(
                runs, [&] { ok = ok && frame->StoreItem(); },
                [&] { QTextCursor(text->document()).insertText(QStringLiteral("x")); });
            if (!ok)
                return false;
            printRow(QStringLiteral("store from the document editor"), store);
        }
    }
    return true;
}

} // namespace
} // namespace nw

int main(int argc, char** argv)
{
    nw::bench::preferOffscreen();
    QApplication app(argc, argv);
    // The value 1 only matters when --lines is given; otherwise the three sizes below are used.
    int lines = 1;
    int runs = 3;
    // Returns 2 on bad arguments and 1 when any step of run fails.
    if (!nw::bench::readCounts(app.arguments(), {{"--lines", &lines}, {"--runs", &runs}},
                               "bench_longdocs [--lines N] [--runs R]"))
        return 2;
    const bool oneSize = app.arguments().contains(QStringLiteral("--lines"));
    const QList<int> sizes = oneSize ? QList<int>{lines} : QList<int>{250000, 500000, 1000000};
    return nw::run(sizes, runs) ? 0 : 1;
}
