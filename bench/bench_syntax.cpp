// Times the syntax editor on a C++ source of 100,000 lines (about 4 MB): showing it after another
// item until it is painted, a scroll step through it, typing one character (restyling and
// repainting included), and storing it. Goals: show under 200 ms, scroll step and typing under
// 16 ms, store under 200 ms.
//
//   bench_syntax [--lines N] [--runs R]

#include "BenchOutcome.h"
#include "CliTestSupport.h"
#include "ScriptedPrompts.h"
#include "TestPackages.h"

#include "gui/ItemTreeModel.h"
#include "gui/ItemTreeView.h"
#include "gui/MainWindow.h"
#include "gui/frames/syntax/SyntaxEditor.h"
#include "gui/frames/syntax/SyntaxFrame.h"

#include "store/ItemRecords.h"
#include "store/Package.h"
#include "types/syntax/SyntaxStorage.h"

#include "BenchApplication.h"
#include "BenchTiming.h"
#include "BenchWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

namespace nw {
namespace {

using bench::timeRuns;
using bench::Timing;

void printRow(const char* step, const Timing& t, double goal)
{
    std::printf("%-44s %10.2f %10.2f   %s\n", step, t.best, t.median, t.median <= goal ? "PASS" : "OVER");
}

// Lines of C++ in the shapes a real file has: comments, strings, numbers, nested braces.
QString makeSource(int lines)
{
    static const char* const shapes[] = {
        "// Computes the next value of the series, %1 in all.",
        "int value%1 = compute(%1, 0x1F, 2.5e-3) + offset;",
        "if (value%1 > limit) {",
        "    text = \"line %1 of the \\\"sample\\\"\"; /* inline note */",
        "}",
        "for (int i = 0; i < %1; ++i) total += table[i] * factor;",
        "/* A block comment that",
        "   runs over two lines, number %1. */",
    };
    QString source;
    source.reserve(qsizetype(lines) * 44);
    for (int line = 0; line < lines; ++line) {
        const QString shape = QString::fromLatin1(shapes[line % 8]);
        source += shape.contains(QLatin1String("%1")) ? shape.arg(line) : shape;
        source += QLatin1Char('\n');
    }
    return source;
}

int run(int lines, int runs)
{
    test::ProgramFolderScope program;
    gui::test::ScriptedPrompts prompts;
    // The C++ definition beside the program, as a build or an installed copy has it.
    QDir(program.path()).mkpath(QStringLiteral("Highlighters"));
    QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/Highlighters/C++ Source.hgl"),
                program.path() + QStringLiteral("/Highlighters/C++ Source.hgl"));
    const QString path = program.path() + QStringLiteral("/source.zxx");
    const QString source = makeSource(lines);
    {
        Package package(test::packageOptions());
        nw::bench::requireOk(package.OpenPackage(path));
        test::addItem(package, QStringLiteral("A folder"), QStringLiteral("Folder/Directory"));
        const TNodeData code = test::addItem(package, QStringLiteral("B source"), QStringLiteral("Syntax Highlighter"));
        SyntaxStorage storage(package);
        storage.replaceRecord(code.ItemID, 2);
        if (!storage.StoreItem(code, source).ok) {
            std::fprintf(stderr, "bench_syntax: the source could not be stored\n");
            return 1;
        }
        nw::bench::requireOk(package.SavePackage(withoutExtension(path)));
    }
    const std::unique_ptr<gui::MainWindow> shown = bench::openProgramOn(program, path, QSize(1200, 800));
    gui::MainWindow& window = *shown;
    auto& tree = window.tree();
    const QModelIndex folder = window.model().index(0, 0);
    const QModelIndex code = window.model().index(1, 0);

    std::printf("bench_syntax: %d lines of C++ (%.1f MB); %d runs\n\n", lines, double(source.size()) / 1e6, runs);
    std::printf("%-44s %10s %10s\n", "step", "best ms", "median ms");
    const Timing show = timeRuns(
        runs,
        [&] {
            tree.setCurrentIndex(code);
            QCoreApplication::processEvents();
        },
        [&] {
            tree.setCurrentIndex(folder);
            QCoreApplication::processEvents();
        });
    printRow("show in the editor (read, first paint)", show, 200);
    {
        Package package(test::packageOptions());
        nw::bench::requireOk(package.OpenPackage(path));
        const TNodeData item = FindItemRecord(2, package.mainList());
        const Timing read = timeRuns(runs, [&] { SyntaxStorage(package).ShowItem(item); });
        printRow("  of which: the member read (RTF to text)", read, 200);
    }
    auto* frame = window.findChild<gui::SyntaxFrame*>();
    if (!frame || frame->editor().lines() < lines) {
        std::fprintf(stderr, "bench_syntax: the source was not shown\n");
        return 1;
    }
    gui::SyntaxEditor& editor = frame->editor();

    // Page after page from the top, then at the end: each step restyles what comes into view.
    editor.SendScintilla(QsciScintilla::SCI_DOCUMENTSTART);
    QCoreApplication::processEvents();
    const Timing page = timeRuns(runs * 20, [&] {
        editor.SendScintilla(QsciScintilla::SCI_PAGEDOWN);
        editor.repaint();
    });
    printRow("scroll one page down (restyle, paint)", page, 16);
    const Timing end = timeRuns(
        runs,
        [&] {
            editor.SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
            editor.repaint();
        },
        [&] {
            editor.SendScintilla(QsciScintilla::SCI_DOCUMENTSTART);
            editor.repaint();
        });
    printRow("jump to the end (restyle, paint)", end, 16);

    // A character typed in the middle: the change, the restyling of what follows on screen, paint.
    editor.setCursorPosition(lines / 2, 4);
    editor.ensureCursorVisible();
    editor.repaint();
    const Timing typing = timeRuns(runs * 10, [&] {
        editor.SendScintilla(QsciScintilla::SCI_ADDTEXT, 1, "x");
        editor.repaint();
    });
    printRow("type one character (restyle, paint)", typing, 16);
    const Timing paint = timeRuns(runs * 10, [&] { editor.viewport()->repaint(); });
    printRow("  for comparison: a repaint alone", paint, 16);

    const Timing store = timeRuns(
        runs, [&] { frame->StoreItem(); }, [&] { editor.SendScintilla(QsciScintilla::SCI_ADDTEXT, 1, "y"); });
    printRow("store (member written)", store, 200);
    return 0;
}

} // namespace
} // namespace nw

int main(int argc, char** argv)
{
    return nw::bench::sizedBenchMain(argc, argv, "--lines", 100000, 5, "bench_syntax [--lines N] [--runs R]", nw::run);
}
