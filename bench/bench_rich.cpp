// Times document items of about 1 MB of RTF (formatted text and one picture): reading and
// writing the RTF alone, and in the program, showing the item in the document editor and storing
// it. Goals: show and store each under 200 ms, reading at least 20 MB/s.
//
//   bench_rich [--kib N] [--runs R]      (N: size of the RTF in KiB, default 1024)

#include "BenchOutcome.h"
#include "CliTestSupport.h"
#include "ScriptedPrompts.h"
#include "TestPackages.h"

#include "gui/ItemNavigator.h"
#include "gui/ItemTreeModel.h"
#include "gui/ItemTreeView.h"
#include "gui/MainWindow.h"
#include "gui/frames/rich/RichFrame.h"

#include "store/Package.h"
#include "types/rich/RichStorage.h"
#include "types/rich/RtfReader.h"
#include "types/rich/RtfWriter.h"

#include "BenchApplication.h"
#include "BenchNames.h"
#include "BenchTiming.h"
#include "BenchWindow.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextImageFormat>

#include <cstdio>

namespace nw {
namespace {

using bench::timeRuns;
using bench::Timing;

// Paragraphs of mixed formatting until the RTF reaches the size, with one photo-sized picture.
QByteArray makeDocumentRtf(qint64 targetBytes)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    // A 640x480 picture painted in 16-pixel stripes, 30 in all; the hue is (y*3) % 360, for
    // example 48 for the stripe at y = 16.
    QImage picture(640, 480, QImage::Format_RGB32);
    QPainter painter(&picture);
    for (int y = 0; y < picture.height(); y += 16)
        painter.fillRect(0, y, picture.width(), 16, QColor::fromHsv((y * 3) % 360, 120, 230));
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    // The image is registered under the name the image format refers to, so the inserted image
    // resolves to this picture.
    document.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("bench://picture")), picture);
    QTextImageFormat image;
    image.setName(QStringLiteral("bench://picture"));
    cursor.insertImage(image);
    cursor.insertBlock();

    // A fixed seed and serial, so each call builds the same text.
    quint32 random = 7;
    int serial = 0;
    // Adds 50 paragraphs at a time and writes the whole document after each batch; the first RTF
    // at or above the target is returned, so the result can overshoot by up to one batch.
    for (;;) {
        for (int paragraph = 0; paragraph < 50; ++paragraph) {
            // Six runs per paragraph: bold for runs 0 and 3, italic for 1 and 5, sizes 9 to 14 pt,
            // and hues 0, 50 up to 250.
            for (int run = 0; run < 6; ++run) {
                QTextCharFormat format;
                format.setFontWeight(run % 3 == 0 ? QFont::Bold : QFont::Normal);
                format.setFontItalic(run % 4 == 1);
                format.setFontPointSize(9 + run);
                format.setForeground(QColor::fromHsv((run * 50) % 360, 200, 120));
                cursor.insertText(bench::itemName(serial++, random) + QStringLiteral(" "), format);
            }
            cursor.insertBlock();
        }
        const QByteArray rtf = RtfWriter::write(document);
        if (rtf.size() >= targetBytes)
            return rtf;
    }
}

void printRow(const char* step, const Timing& t, const QString& extra = {})
{
    std::printf("%-44s %10.1f %10.1f   %s\n", step, t.best, t.median, qPrintable(extra));
}

int run(qint64 kib, int runs)
{
    // The size is given in KiB: the default 1024 asks for at least 1,048,576 bytes.
    const QByteArray rtf = makeDocumentRtf(kib * 1024);
    // MB here means 10^6 bytes; dividing by ms and multiplying by 1000 gives MB/s, for example
    // 1.05 MB in 35 ms is 30 MB/s.
    const double megabytes = double(rtf.size()) / 1e6;
    std::printf("bench_rich: RTF of %.2f MB (one 640x480 picture), %d runs\n\n", megabytes, runs);
    std::printf("%-44s %10s %10s\n", "step", "best ms", "median ms");

    QTextDocument scratch;
    // Each run reads into the same scratch document, and the write below then times writing that
    // document back out.
    const Timing read = timeRuns(runs, [&] { RtfReader::read(rtf, scratch); });
    printRow("read (RtfReader)", read, QStringLiteral("%1 MB/s best").arg(megabytes / read.best * 1000, 0, 'f', 1));
    const Timing write = timeRuns(runs, [&] { RtfWriter::write(scratch); });
    printRow("write (RtfWriter)", write, QStringLiteral("%1 MB/s best").arg(megabytes / write.best * 1000, 0, 'f', 1));

    // In the program: a package with the document and a folder to move the focus to and fro.
    test::ProgramFolderScope program;
    gui::test::ScriptedPrompts prompts;
    const QString path = program.path() + QStringLiteral("/rich.zxx");
    {
        // The package is built here with a folder and then the document, so they are top-level
        // rows 0 and 1, and it is saved before the RTF is stored into the document and saved
        // again.
        Package package(test::packageOptions());
        nw::bench::requireOk(package.OpenPackage(path));
        const TNodeData folder = test::addItem(package, QStringLiteral("A folder"), QStringLiteral("Folder/Directory"));
        const TNodeData document = test::addItem(package, QStringLiteral("B document"));
        Q_UNUSED(folder);
        nw::bench::requireOk(package.SavePackage(withoutExtension(path)));
        nw::bench::requireOk(RichStorage(package).StoreItem(document, rtf, 0, 0));
        nw::bench::requireOk(package.SavePackage(withoutExtension(path)));
    }
    const std::unique_ptr<gui::MainWindow> shown = bench::openProgramOn(program, path);
    gui::MainWindow& window = *shown;
    auto& tree = window.tree();
    const QModelIndex folder = window.model().index(0, 0);
    const QModelIndex document = window.model().index(1, 0);
    auto* frame = window.findChild<gui::RichFrame*>();
    auto* editor = frame->findChild<QTextEdit*>(QStringLiteral("JvRichEdit1"));

    // Before each timed run the focus goes back to the folder, so each run loads the document into
    // the editor afresh.
    const Timing show = timeRuns(
        runs,
        [&] {
            tree.setCurrentIndex(document);
            QCoreApplication::processEvents();
        },
        [&] {
            tree.setCurrentIndex(folder);
            QCoreApplication::processEvents();
        });
    printRow("show in the document editor", show, show.median <= 200 ? QStringLiteral("PASS") : QStringLiteral("OVER"));

    // Before each store a character is inserted, so each StoreItem has a change to write; its
    // result is not checked here.
    const Timing store = timeRuns(
        runs, [&] { frame->StoreItem(); },
        [&] {
            QTextCursor cursor(editor->document());
            cursor.insertText(QStringLiteral("x"));
        });
    printRow("store (RTF written, member saved)", store,
             store.median <= 200 ? QStringLiteral("PASS") : QStringLiteral("OVER"));
    // The read row shows the best rate, while this goal is judged on the median.
    std::printf("\nread goal 20 MB/s: %s\n", megabytes / read.median * 1000 >= 20 ? "met (median)" : "missed (median)");
    return 0;
}

} // namespace
} // namespace nw

int main(int argc, char** argv)
{
    // Argument parsing and the call to run are left to sizedBenchMain, with --kib defaulting to
    // 1024 as the usage line states.
    return nw::bench::sizedBenchMain(argc, argv, "--kib", 1024, 5, "bench_rich [--kib N] [--runs R]", nw::run);
}
