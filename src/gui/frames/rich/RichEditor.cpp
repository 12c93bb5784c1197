/*
 * A QTextEdit that refuses edits touching characters whose format has RichProtected set, and that
 * moves clipboard data through RTF. Key presses, input-method text, pastes, drops and cuts are
 * each checked through touchesProtected or canChange before QTextEdit acts on them. A paste uses
 * the first of up to four named formats unless Paste Special names one; a copy adds RTF and
 * list-aware HTML built from a copy of the selection. Link spans and grep marks are kept apart and
 * merged in applyExtraSelections, so changing either re-sets both.
 */
#include "RichEditor.h"

#include "types/rich/RichExport.h"
#include "types/rich/RichFormat.h"
#include "types/rich/RichListLabels.h"
#include "types/rich/RtfReader.h"
#include "types/rich/RtfWriter.h"

#include <QBuffer>
#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QUuid>

#include <memory>

namespace nw::gui {

namespace {

const QString rtfMime = QStringLiteral("text/rtf");
const QString rtfMimeAlternative = QStringLiteral("application/rtf");

// Prefers text/rtf; returns empty when neither type is present, which pasteFormats treats as no
// RTF.
QByteArray rtfOf(const QMimeData* source)
{
    if (source->hasFormat(rtfMime))
        return source->data(rtfMime);
    if (source->hasFormat(rtfMimeAlternative))
        return source->data(rtfMimeAlternative);
    return {};
}

// characterCount counts the closing paragraph separator, so valid positions run to count - 2: for
// "ab" the count is 3 and only 0 and 1 can be protected. Positions outside are never protected.
bool isProtectedAt(const QTextDocument& document, int position)
{
    if (position < 0 || position >= document.characterCount() - 1)
        return false;
    QTextCursor cursor(const_cast<QTextDocument*>(&document));
    cursor.setPosition(position);
    cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
    // The format of a one-character selection is the format of that character.
    return cursor.charFormat().boolProperty(RichProtected);
}

} // namespace

RichEditor::RichEditor(QWidget* parent) : QTextEdit(parent)
{
    setObjectName(QStringLiteral("JvRichEdit1"));
    setAcceptRichText(true);
    setMouseTracking(true);
    setTabChangesFocus(false);
}

bool RichEditor::touchesProtected(int from, int to) const
{
    const QTextDocument& doc = *document();
    // Accepts the ends in either order.
    if (from > to)
        std::swap(from, to);
    if (from == to) {
        // Typing inside protected text, where both neighbours are protected, is refused.
        return isProtectedAt(doc, from - 1) && isProtectedAt(doc, from);
    }
    // The range is half-open: 3 to 6 checks characters 3, 4 and 5, and any one protected refuses
    // all.
    for (int position = from; position < to; ++position) {
        if (isProtectedAt(doc, position))
            return true;
    }
    return false;
}

bool RichEditor::canChange(const QTextCursor& cursor) const
{
    // Read-only mode counts as a refusal too.
    return !isReadOnly() && !touchesProtected(cursor.selectionStart(), cursor.selectionEnd());
}

bool RichEditor::replaceText(QTextCursor& cursor, const QString& text)
{
    if (!canChange(cursor))
        return false;
    cursor.insertText(text);
    return true;
}

bool RichEditor::replaceSelectionWithRtf(const QByteArray& rtf)
{
    QTextCursor cursor = textCursor();
    // Without a selection nothing is removed or inserted and false is returned.
    if (!cursor.hasSelection() || !canChange(cursor))
        return false;
    // The removal and the RTF insert fall inside one edit block; setTextCursor is needed because
    // insertRtf inserts at the editor's cursor.
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    setTextCursor(cursor);
    insertRtf(rtf);
    cursor.endEditBlock();
    return true;
}

void RichEditor::cutSelection()
{
    if (!textCursor().hasSelection())
        return;
    // Protected text is copied and the selection stays in the document.
    if (!canChange(textCursor())) {
        copy();
        return;
    }
    cut();
}

void RichEditor::dropEvent(QDropEvent* event)
{
    // Moving protected text out by dragging would delete it where it was: it is copied instead.
    if (event->source() == this && event->dropAction() == Qt::MoveAction && !canChange(textCursor()))
        event->setDropAction(Qt::CopyAction);
    QTextEdit::dropEvent(event);
}

void RichEditor::deleteCaretLine()
{
    // A middle line is removed with its own break; the last line with the break before it; a lone
    // line only its text. For "ab\ncd" with the caret in "cd" (position 3, length 3), 2 to 5 goes,
    // leaving "ab".
    QTextDocument* doc = document();
    const QTextBlock block = textCursor().block();
    QTextCursor cursor(doc);
    if (block.next().isValid()) {
        cursor.setPosition(block.position());
        cursor.setPosition(block.next().position(), QTextCursor::KeepAnchor);
    } else if (block.previous().isValid()) {
        // The last line takes the break before it along.
        cursor.setPosition(block.position() - 1);
        cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
    } else {
        cursor.setPosition(block.position());
        cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
    }
    // An empty lone line selects nothing; a protected character anywhere in the range keeps the
    // whole line.
    if (!cursor.hasSelection() || touchesProtected(cursor.selectionStart(), cursor.selectionEnd()))
        return;
    cursor.removeSelectedText();
    setTextCursor(cursor);
}

bool RichEditor::selectionRefused() const
{
    return !canChange(textCursor());
}

bool RichEditor::keyChangesText(QKeyEvent* event) const
{
    // Counts as changing: the standard cut, paste, undo and redo keys, editing keys, and printable
    // text typed without Ctrl or Meta.
    if (event->matches(QKeySequence::Cut) || event->matches(QKeySequence::Paste) ||
        event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo))
        return true;
    switch (event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
        return true;
    default:
        break;
    }
    if (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return false;
    const QString text = event->text();
    return !text.isEmpty() && text.at(0).isPrint();
}

void RichEditor::keyPressEvent(QKeyEvent* event)
{
    // Read-only editors and keys that change no text go straight to QTextEdit.
    if (!isReadOnly() && keyChangesText(event)) {
        const QTextCursor cursor = textCursor();
        bool refused = false;
        if (cursor.hasSelection()) {
            refused = selectionRefused();
        } else if (event->key() == Qt::Key_Backspace) {
            // Backspace removes the character before the caret, Delete the one at it; at position
            // 0 the -1 is never protected.
            refused = isProtectedAt(*document(), cursor.position() - 1);
        } else if (event->key() == Qt::Key_Delete) {
            refused = isProtectedAt(*document(), cursor.position());
        } else if (!event->matches(QKeySequence::Undo) && !event->matches(QKeySequence::Redo)) {
            refused = touchesProtected(cursor.position(), cursor.position());
        }
        if (refused) {
            // Accepted so the key stops here and the text stays as it is.
            event->accept();
            return;
        }
    }
    QTextEdit::keyPressEvent(event);
}

void RichEditor::inputMethodEvent(QInputMethodEvent* event)
{
    // Only events carrying committed or composing text are checked.
    if (!event->commitString().isEmpty() || !event->preeditString().isEmpty()) {
        const QTextCursor cursor = textCursor();
        if (touchesProtected(cursor.selectionStart(), cursor.selectionEnd())) {
            event->accept();
            return;
        }
    }
    QTextEdit::inputMethodEvent(event);
}

QString RichEditor::linkAt(int position) const
{
    // The first span containing the position wins; spans are half-open, so start 10 with length 5
    // covers 10 to 14.
    for (const LinkSpan& link : links_) {
        if (position >= link.start && position < link.start + link.length)
            return link.text;
    }
    return {};
}

void RichEditor::mousePressEvent(QMouseEvent* event)
{
    // Kept so the release can tell a click from a drag.
    pressPosition_ = event->position().toPoint();
    // An editable editor lets a column drag take the left press first; accepting it stops
    // QTextEdit from starting a selection.
    if (event->button() == Qt::LeftButton && !isReadOnly() && columnDrag_.begin(pressPosition_)) {
        event->accept();
        return;
    }
    const QString anchor = anchorAt(pressPosition_);
    // Set for the release, for either an HTML anchor or a found link span under the press.
    pressedOnLink_ = event->button() == Qt::LeftButton &&
                     (!anchor.isEmpty() || !linkAt(cursorForPosition(pressPosition_).position()).isEmpty());
    QTextEdit::mousePressEvent(event);
}

void RichEditor::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // While a column is dragged, moves only update the guide and never reach QTextEdit.
    if (columnDrag_.active()) {
        columnDrag_.move(at);
        viewport()->update();
        return;
    }
    QTextEdit::mouseMoveEvent(event);
    // Set after QTextEdit's own handler, so this cursor wins over the one it chose.
    if (event->buttons() == Qt::NoButton && !isReadOnly() && columnDrag_.onEdge(at)) {
        viewport()->setCursor(Qt::SplitHCursor);
        return;
    }
    const bool overLink = !anchorAt(at).isEmpty() || !linkAt(cursorForPosition(at).position()).isEmpty();
    viewport()->setCursor(overLink ? Qt::PointingHandCursor : Qt::IBeamCursor);
}

void RichEditor::paintEvent(QPaintEvent* event)
{
    // Drawn after QTextEdit so the labels and guide lie on top of the text.
    QTextEdit::paintEvent(event);
    QPainter painter(viewport());
    // The numbers Qt's lists cannot count, where QTextEdit draws the document.
    const QPoint offset(horizontalScrollBar()->value(), verticalScrollBar()->value());
    // Shifting by the scroll offsets puts the painter in document coordinates, and the dirty
    // rectangle is moved the same way.
    painter.translate(-offset);
    paintListLabels(painter, *document(), event->rect().translated(offset), palette().color(QPalette::Text));
    if (!columnDrag_.active())
        return;
    // The guide is drawn in viewport coordinates, undoing the shift.
    painter.resetTransform();
    // Where the dragged column edge goes.
    painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DashLine));
    painter.drawLine(columnDrag_.guideX(), 0, columnDrag_.guideX(), viewport()->height());
}

void RichEditor::mouseReleaseEvent(QMouseEvent* event)
{
    // A release that ends a column drag is not passed on.
    if (columnDrag_.active()) {
        columnDrag_.finish(event->position().toPoint());
        viewport()->update();
        return;
    }
    QTextEdit::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !pressedOnLink_)
        return;
    // Cleared so a later release without a press on a link does nothing.
    pressedOnLink_ = false;
    // E.g. a release 3 px right and 2 px down of the press is 5 > 4 and counts as no click.
    const QPoint at = event->position().toPoint();
    // A drag that selects text is no click.
    if ((at - pressPosition_).manhattanLength() > 4 || textCursor().hasSelection())
        return;
    // An HTML anchor takes precedence over a link span found in the text.
    QString link = anchorAt(at);
    if (link.isEmpty())
        link = linkAt(cursorForPosition(at).position());
    if (!link.isEmpty())
        emit linkClicked(link);
}

void RichEditor::refreshLinks()
{
    // All spans are found again from the plain text, then links and grep marks are re-applied
    // together.
    links_ = findLinks(document()->toPlainText());
    applyExtraSelections();
}

void RichEditor::setGrepMarks(const QList<QPair<int, int>>& ranges)
{
    grepMarks_.clear();
    // Each pair is a start and a length in document positions; earlier marks are replaced, not
    // added to.
    for (const auto& [start, length] : ranges) {
        QTextEdit::ExtraSelection mark;
        mark.cursor = QTextCursor(document());
        mark.cursor.setPosition(start);
        mark.cursor.setPosition(start + length, QTextCursor::KeepAnchor);
        mark.format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
        mark.format.setUnderlineColor(Qt::red);
        grepMarks_.append(mark);
    }
    applyExtraSelections();
}

void RichEditor::clearGrepMarks()
{
    // Nothing to clear means no redraw.
    if (grepMarks_.isEmpty())
        return;
    grepMarks_.clear();
    applyExtraSelections();
}

void RichEditor::applyExtraSelections()
{
    QList<QTextEdit::ExtraSelection> all;
    for (const LinkSpan& link : links_) {
        QTextEdit::ExtraSelection shown;
        shown.cursor = QTextCursor(document());
        shown.cursor.setPosition(link.start);
        shown.cursor.setPosition(link.start + link.length, QTextCursor::KeepAnchor);
        shown.format.setForeground(palette().color(QPalette::Link));
        shown.format.setFontUnderline(true);
        all.append(shown);
    }
    all += grepMarks_;
    setExtraSelections(all);
}

QStringList RichEditor::pasteFormats(const QMimeData* source)
{
    // The order is fixed: RTF, picture, HTML, plain text; a plain paste takes the first present.
    // No source gives an empty list.
    QStringList formats;
    if (!source)
        return formats;
    if (!rtfOf(source).isEmpty())
        formats << QStringLiteral("Rich Text Format");
    if (source->hasImage())
        formats << QStringLiteral("Picture");
    if (source->hasHtml())
        formats << QStringLiteral("HTML Format");
    if (source->hasText())
        formats << QStringLiteral("Unformatted Text");
    return formats;
}

bool RichEditor::canInsertFromMimeData(const QMimeData* source) const
{
    // An empty list makes Qt refuse the paste or drop.
    return !pasteFormats(source).isEmpty();
}

void RichEditor::insertRtf(const QByteArray& rtf)
{
    // Text of no size of its own takes the editor's size, there as here.
    QTextDocument pasted;
    pasted.setDefaultFont(document()->defaultFont());
    // RTF the reader rejects is inserted as raw Latin-1 text.
    if (!RtfReader::read(rtf, pasted)) {
        textCursor().insertText(QString::fromLatin1(rtf));
        return;
    }
    textCursor().insertFragment(QTextDocumentFragment(&pasted));
}

void RichEditor::pasteAs(const QString& format)
{
    const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
    // A selection with protected text, or read-only mode, pastes nothing.
    if (!clipboard || selectionRefused() || isReadOnly())
        return;
    insertAs(*clipboard, format);
}

void RichEditor::insertFromMimeData(const QMimeData* source)
{
    // A plain paste or drop uses the first listed format, so RTF wins when present.
    if (isReadOnly() || selectionRefused())
        return;
    const QStringList formats = pasteFormats(source);
    if (!formats.isEmpty())
        insertAs(*source, formats.first());
}

void RichEditor::insertAs(const QMimeData& source, const QString& format)
{
    // The names must match pasteFormats exactly; any other name is pasted as plain text.
    if (format == QStringLiteral("Rich Text Format")) {
        insertRtf(rtfOf(&source));
    } else if (format == QStringLiteral("Picture")) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // The image is re-encoded as PNG; without image data the bytes stay empty and
        // insertPicture rejects them.
        qvariant_cast<QImage>(source.imageData()).save(&buffer, "PNG");
        insertPicture(bytes);
    } else if (format == QStringLiteral("HTML Format")) {
        // Through the RTF we store, so nothing is pasted that the document cannot keep.
        QTextDocument html;
        html.setDefaultFont(document()->defaultFont());
        html.setHtml(source.html());
        insertRtf(RtfWriter::write(html));
    } else {
        textCursor().insertText(source.text());
    }
    // Scrolls to the caret after any of the inserts.
    ensureCursorVisible();
}

QMimeData* RichEditor::createMimeDataFromSelection() const
{
    // Qt's own selection data names a fixed set of formats and hides any other set on it: its
    // formats are copied into plain data, and RTF added for the programs that read it.
    const std::unique_ptr<QMimeData> own(QTextEdit::createMimeDataFromSelection());
    auto* data = new QMimeData;
    for (const QString& format : own->formats())
        data->setData(format, own->data(format));
    QTextDocument selected;
    selected.setDefaultFont(document()->defaultFont());
    // The selection is copied into its own document so RTF and HTML describe only it, with the
    // editor's default font.
    QTextCursor(&selected).insertFragment(textCursor().selection());
    data->setData(rtfMime, RtfWriter::write(selected));
    // Qt's HTML counts every list from 1.
    data->setHtml(documentHtml(selected));
    return data;
}

bool RichEditor::insertPicture(const QByteArray& bytes)
{
    // The format is read from the bytes themselves; "jpg" becomes "jpeg", and only PNG and JPEG
    // are accepted.
    QByteArray kind;
    {
        // QBuffer wants a non-const pointer; the buffer is opened read-only and the bytes stay
        // unchanged.
        QBuffer buffer(const_cast<QByteArray*>(&bytes));
        buffer.open(QIODevice::ReadOnly);
        kind = QImageReader::imageFormat(&buffer).toLower();
    }
    if (kind == "jpg")
        kind = "jpeg";
    if (kind != "png" && kind != "jpeg")
        return false;
    const QImage image = QImage::fromData(bytes);
    if (image.isNull())
        return false;
    if (selectionRefused() || isReadOnly())
        return false;
    // A fresh UUID per insertion keeps each picture's resource name distinct in the document.
    const QString name = QStringLiteral("nw-picture:%1").arg(QUuid::createUuid().toString(QUuid::WithoutBraces));
    document()->addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat format;
    format.setName(name);
    format.setWidth(image.width());
    format.setHeight(image.height());
    // The original bytes and their kind travel on the image format, and its size is the picture's
    // size in pixels.
    format.setProperty(RichImageData, bytes);
    format.setProperty(RichImageKind, QString::fromLatin1(kind));
    textCursor().insertImage(format);
    return true;
}

} // namespace nw::gui
