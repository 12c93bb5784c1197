/*
 * Carries out the document editor's file and printer commands for an item frame. Each export asks
 * for a save path with the shown item's caption, turns the editor's document into bytes, and
 * passes them to writeFile, which writes the whole file or warns. The RTF, HTML and bitmap exports
 * emit aboutToExport before asking for a path; the text export does not. Reading a file to import
 * and inserting a picture start from an open dialog, and a file that cannot be used is reported in
 * a warning.
 */
#include "RichFileCommands.h"

#include "RichEditor.h"
#include "types/rich/RichExport.h"
#include "types/rich/RichListLabels.h"

#include "gui/ExportPlace.h"
#include "gui/Prompts.h"
#include "gui/frames/ItemFrame.h"
#include "store/DurableFile.h"
#include "types/rich/RtfWriter.h"

#include <QBuffer>
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>

namespace nw::gui {

namespace {

// Title of every warning box these commands raise.
const QString programTitle = QStringLiteral("Nodewright");

} // namespace

// The frame becomes the QObject parent and so deletes this object; the frame and editor are held
// by reference and must outlive it.
RichFileCommands::RichFileCommands(ItemFrame& frame, RichEditor& editor)
    : QObject(&frame), frame_(frame), editor_(editor)
{
}

QString RichFileCommands::caption() const
{
    // With no shown item the caption is empty, and it is passed on empty to the save dialog, the
    // HTML export and the printer's document name.
    const std::optional<TNodeData> shown = frame_.shownItem();
    return shown ? shown->Caption : QString();
}

QString RichFileCommands::saveFile(const QString& filter, const QString& extension)
{
    return ExportPlace::askSavePath(&frame_, QStringLiteral("Save As"), caption(), filter, extension);
}

bool RichFileCommands::writeFile(const QString& path, const QByteArray& bytes)
{
    // An empty text means the write succeeded; otherwise it is the reason quoted in the warning.
    const QString problem = DurableFile::writeWholeFile(path, bytes);
    if (problem.isEmpty())
        return true;
    Prompts::instance().warning(&frame_, programTitle,
                                QStringLiteral("\"%1\" could not be written: %2").arg(path, problem));
    return false;
}

void RichFileCommands::exportText()
{
    const QString path = saveFile(QStringLiteral("Text Files (*.txt *.TXT);;All Files (*)"), QStringLiteral("txt"));
    if (!path.isEmpty())
        writeFile(path, textExport(*editor_.document()));
}

void RichFileCommands::exportRtf()
{
    emit aboutToExport();
    const QString path = saveFile(QStringLiteral("Rich Edit (*.rtf *.RTF);;All Files (*)"), QStringLiteral("rtf"));
    if (!path.isEmpty())
        writeFile(path, RtfWriter::write(*editor_.document()));
}

void RichFileCommands::exportHtml()
{
    emit aboutToExport();
    const QString path = saveFile(QStringLiteral("Html (*.htm *.HTM);;All Files (*)"), QStringLiteral("htm"));
    if (!path.isEmpty())
        writeFile(path, htmlExport(*editor_.document(), caption()));
}

void RichFileCommands::exportBitmap()
{
    emit aboutToExport();
    const QString path = saveFile(QStringLiteral("Bitmap Files (*.bmp *.BMP);;All Files (*)"), QStringLiteral("bmp"));
    if (path.isEmpty())
        return;
    // The picture takes the viewport's width but the whole editor's height; saving it into an
    // in-memory buffer lets the BMP bytes go through writeFile like every other export.
    const QImage image = bitmapExport(*editor_.document(), QSize(editor_.viewport()->width(), editor_.height()));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    writeFile(path, bytes);
}

std::optional<QByteArray> RichFileCommands::readImportFile()
{
    const QString path = Prompts::instance().openFileName(
        &frame_, QStringLiteral("Open"), {},
        QStringLiteral("Compatible Files (*.Mxz *.mxz *.MXZ *.rtf *.RTF *.txt *.TXT);;TNode File (*.Mxz *.mxz *.MXZ);;"
                       "Rich File (*.rtf *.RTF);;Text File (*.txt *.TXT);;All Files (*)"));
    if (path.isEmpty())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Prompts::instance().warning(&frame_, programTitle,
                                    QStringLiteral("\"%1\" could not be read: %2").arg(path, file.errorString()));
        return std::nullopt;
    }
    // The whole file is read into memory at once.
    return file.readAll();
}

void RichFileCommands::print()
{
    QPrinter printer;
    QPrintDialog dialog(&printer, &frame_);
    // Cancelling the dialog leaves the printer unused and prints nothing.
    if (Prompts::instance().execDialog(dialog) != QDialog::Accepted)
        return;
    printer.setDocName(caption());
    // fromPage and toPage are both 0 when no page range was chosen in the dialog.
    printRichDocument(*editor_.document(), printer, printer.fromPage(), printer.toPage());
}

void RichFileCommands::insertObject()
{
    const QString path = Prompts::instance().openFileName(
        &frame_, QStringLiteral("Insert Object"), {},
        QStringLiteral("Pictures (*.png *.PNG *.jpg *.JPG *.jpeg *.JPEG);;All Files (*)"));
    if (path.isEmpty())
        return;
    QFile file(path);
    // When the file cannot be opened, insertPicture is never called; both failures give the same
    // message.
    if (!file.open(QIODevice::ReadOnly) || !editor_.insertPicture(file.readAll())) {
        Prompts::instance().warning(&frame_, programTitle,
                                    QStringLiteral("\"%1\" is not a PNG or JPEG picture.").arg(path));
    }
}

} // namespace nw::gui
