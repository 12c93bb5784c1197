/*
 * Carries the syntax editor's text out to files, the printer and the clipboard, and reads a file
 * back into it. Exports and the RTF copy both start from the editor's plain text. For HTML and RTF
 * they also take the lexer's styler, so the colours written match the highlighting in force, while
 * a text export leaves with CR LF line ends. A failure to write or read is not shown here but
 * emitted as problem(), for the owner to report. exportAs remembers its kind, and exportAgain
 * repeats it.
 */
#include "SyntaxFileCommands.h"

#include "SyntaxEditor.h"
#include "SyntaxLexer.h"

#include "gui/ExportPlace.h"
#include "gui/Prompts.h"
#include "types/common/ExchangeFile.h"
#include "types/syntax/SyntaxExport.h"

#include <Qsci/qsciprinter.h>

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QPrintDialog>

namespace nw::gui {

namespace {

// The text as other programs read it: lines ended by CR LF.
QString withCrLf(QString text)
{
    // Each LF gets a CR put before it: "a\nb" becomes "a\r\nb".
    return text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
}

} // namespace

SyntaxFileCommands::SyntaxFileCommands(QWidget& frame, SyntaxEditor& editor, QObject* parent)
    : QObject(parent), frame_(frame), editor_(editor)
{
}

QString SyntaxFileCommands::fileFilter(Export kind)
{
    switch (kind) {
    case Export::Html:
        return QStringLiteral("HTML Documents (*.htm *.html)");
    case Export::Rtf:
        return QStringLiteral("Rich Text Format Documents (*.rtf)");
    case Export::Text:
        // The Text case falls through to the source-file filter, which the text export and
        // importFile both use.
        break;
    }
    return QStringLiteral("Delphi Source Files (*.pas);;C++(*.c);;C# (*.css);;All Files(*.*)");
}

void SyntaxFileCommands::exportAs(Export kind, const QString& itemName)
{
    // Remembered before the save dialog, so even a cancelled export changes the kind that
    // exportAgain repeats.
    lastExport_ = kind;
    editor_.expandAllFolds();
    const QString suffix = kind == Export::Html  ? QStringLiteral("htm")
                           : kind == Export::Rtf ? QStringLiteral("rtf")
                                                 : QStringLiteral("txt");
    const QString path =
        ExportPlace::askSavePath(&frame_, QStringLiteral("Save As"), itemName, fileFilter(kind), suffix);
    // An empty path ends the export with nothing written and no problem emitted.
    if (path.isEmpty())
        return;
    const QString text = editor_.plainText();
    QByteArray bytes;
    if (kind == Export::Text) {
        bytes = exchangeBytes(withCrLf(text));
    } else {
        const SyntaxStyler& styler = editor_.lexer().styler();
        // The exporters' title: the file's name, a middle dot and "Syn v".
        const QString title = QFileInfo(path).fileName() + QStringLiteral(" \u00B7 Syn v");
        bytes =
            kind == Export::Html ? SyntaxExport::html(text, styler, title).toUtf8() : SyntaxExport::rtf(text, styler);
    }
    // writeExchangeFile gives a message only on failure, and that message leaves through
    // problem().
    if (const std::optional<QString> failed = writeExchangeFile(path, bytes))
        emit problem(*failed);
}

bool SyntaxFileCommands::importFile()
{
    const QString path =
        Prompts::instance().openFileName(&frame_, QStringLiteral("Open"), {}, fileFilter(Export::Text));
    if (path.isEmpty())
        return false;
    QString problemText;
    const std::optional<QString> text = readExchangeText(path, problemText);
    if (!text) {
        emit problem(problemText);
        return false;
    }
    // One step to undo, as any edit.
    editor_.selectAll();
    editor_.replaceSelectedText(*text);
    // Turns every line end into LF after the replace, so an imported CR LF or CR file still gives
    // plainText its LF-joined lines.
    editor_.convertEols(QsciScintilla::EolUnix);
    return true;
}

void SyntaxFileCommands::print(const QString& documentName)
{
    QsciPrinter printer;
    // Millimetres: left 25, right 15, top and bottom 25.
    printer.setPageMargins(QMarginsF(25, 25, 15, 25), QPageLayout::Millimeter);
    printer.setWrapMode(QsciScintilla::WrapWord);
    QPrintDialog dialog(&printer, &frame_);
    // A cancelled print dialog prints nothing, and the document name is set only for an accepted
    // one.
    if (Prompts::instance().execDialog(dialog) != QDialog::Accepted)
        return;
    printer.setDocName(documentName);
    // With no range given, printRange prints the whole document, wrapped at words as set above.
    printer.printRange(&editor_);
}

void SyntaxFileCommands::copyAsRtf()
{
    QString text = editor_.plainText();
    if (editor_.hasSelectedText()) {
        int fromLine = 0, fromIndex = 0, toLine = 0, toIndex = 0;
        editor_.getSelection(&fromLine, &fromIndex, &toLine, &toIndex);
        // Whole lines, the last one included unless the selection ends at its start.
        if (toIndex == 0 && toLine > fromLine)
            --toLine;
        text = text.split(QLatin1Char('\n')).mid(fromLine, toLine - fromLine + 1).join(QLatin1Char('\n'));
    }
    auto* data = new QMimeData;
    data->setData(QStringLiteral("text/rtf"), SyntaxExport::rtf(text, editor_.lexer().styler()));
    // The same lines go on as plain text, for programs that do not read RTF.
    data->setText(text);
    // The clipboard takes ownership of the mime data, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(data);
}

} // namespace nw::gui
