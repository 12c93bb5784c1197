/*
 * Draws the numbers of list items whose list starts at a number other than 1, and prints documents
 * with them. updateOwnListLabel marks a paragraph by giving its block format a ListStyle of
 * ListStyleUndefined, so Qt draws no label there. paintListLabels walks the blocks under a clip
 * rectangle and paints each marked item's label beside its first line. printRichDocument lays out
 * a clone for the printer and draws each page's text and then these labels over it.
 */
#include "RichListLabels.h"

#include "RichFormat.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextList>

#include <algorithm>
#include <memory>

namespace nw {

namespace {

bool isNumbered(QTextListFormat::Style style)
{
    // Only these five styles carry numbers, so updateOwnListLabel never marks a bullet list.
    return style == QTextListFormat::ListDecimal || style == QTextListFormat::ListLowerAlpha ||
           style == QTextListFormat::ListUpperAlpha || style == QTextListFormat::ListLowerRoman ||
           style == QTextListFormat::ListUpperRoman;
}

// Qt draws no label for an item whose paragraph names no list style of its own.
bool isMarked(const QTextBlockFormat& format)
{
    // The presence check matters because intProperty also yields ListStyleUndefined's value 0 when
    // the property is missing.
    return format.hasProperty(QTextFormat::ListStyle) &&
           format.intProperty(QTextFormat::ListStyle) == QTextListFormat::ListStyleUndefined;
}

bool documentHasMarks(const QTextDocument& document)
{
    // Scanning the document's distinct formats rather than its blocks lets a document without
    // marks skip painting after one short pass.
    const QList<QTextFormat> formats = document.allFormats();
    return std::any_of(formats.begin(), formats.end(), [](const QTextFormat& format) {
        return format.isBlockFormat() && isMarked(format.toBlockFormat());
    });
}

// The label where Qt draws its own: the width of a blank before the first line's text, in the
// paragraph's character format.
void paintLabel(QPainter& painter, const QTextDocument& document, const QTextBlock& block, const QColor& text)
{
    const QTextList* list = block.textList();
    const QTextLayout* layout = block.layout();
    if (!list || !layout || layout->lineCount() == 0)
        return;
    // richListNumber turns the zero-based item index into the number shown. Its value for index 0
    // is what updateOwnListLabel compares with 1.
    const QString label = richListLabel(list->format(), richListNumber(list->format(), list->itemNumber(block)));
    if (label.isEmpty())
        return;
    QAbstractTextDocumentLayout* documentLayout = document.documentLayout();
    const QTextCharFormat charFormat = block.charFormat();
    QFont font = charFormat.font();
    // When printing, the font is rebuilt for the printer's resolution, so the label measures like
    // the text laid out there.
    if (documentLayout->paintDevice())
        font = QFont(font, documentLayout->paintDevice());
    const QFontMetrics metrics(font);
    QPointF at = documentLayout->blockBoundingRect(block).topLeft().toPoint();
    at += layout->lineAt(0).naturalTextRect().topLeft().toPoint();
    const bool leftToRight = block.textDirection() == Qt::LeftToRight;
    const int width = metrics.horizontalAdvance(label);
    // Left to right, the label ends one blank before the text: with a blank of 4 and a label of
    // 20, it starts 24 units left of the text.
    if (leftToRight)
        at.rx() -= metrics.horizontalAdvance(QLatin1Char(' ')) + width;
    else
        at.rx() += layout->lineAt(0).naturalTextRect().width() + metrics.horizontalAdvance(QLatin1Char(' '));

    // A one-line QTextLayout shapes the label in the block's direction and is drawn from its
    // top-left corner with leading included.
    QTextLayout labelLayout(label, font, documentLayout->paintDevice());
    QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setTextDirection(block.textDirection());
    labelLayout.setTextOption(option);
    labelLayout.beginLayout();
    QTextLine line = labelLayout.createLine();
    if (line.isValid())
        line.setLeadingIncluded(true);
    labelLayout.endLayout();
    painter.save();
    const QBrush foreground = charFormat.foreground();
    // A brushless character format falls back to the caller's colour. A pen width of 0 is
    // cosmetic.
    painter.setPen(QPen(foreground.style() == Qt::NoBrush ? QBrush(text) : foreground, 0));
    labelLayout.draw(&painter, at);
    painter.restore();
}

} // namespace

bool hasOwnListLabel(const QTextBlock& block)
{
    // A marked paragraph that has left its list has no label, so both tests are needed.
    return block.textList() && isMarked(block.blockFormat());
}

void updateOwnListLabel(QTextCursor& cursor)
{
    const QTextList* list = cursor.currentList();
    // The early return when the mark already matches avoids changing the block format for nothing.
    const bool wanted = list && isNumbered(list->format().style()) && richListNumber(list->format(), 0) != 1;
    QTextBlockFormat format = cursor.blockFormat();
    if (wanted == isMarked(format))
        return;
    if (wanted)
        format.setProperty(QTextFormat::ListStyle, int(QTextListFormat::ListStyleUndefined));
    else
        format.clearProperty(QTextFormat::ListStyle);
    cursor.setBlockFormat(format);
}

void paintListLabels(QPainter& painter, const QTextDocument& document, const QRectF& clip, const QColor& text)
{
    if (!documentHasMarks(document))
        return;
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    // hitTest may return -1, and max then starts the walk at the first block.
    const int first = std::max(0, layout->hitTest(clip.topLeft(), Qt::FuzzyHit));
    // Blocks follow each other down the page, except the paragraphs of a table's cells: each cell
    // starts again at the top of its row.
    for (QTextBlock block = document.findBlock(first); block.isValid(); block = block.next()) {
        const QRectF area = layout->blockBoundingRect(block);
        // A cell paragraph below the clip may be followed by a cell of the same row still inside
        // it, so only a root-frame block ends the walk.
        if (area.top() > clip.bottom() && document.frameAt(block.position()) == document.rootFrame())
            break;
        if (area.bottom() >= clip.top() && hasOwnListLabel(block))
            paintLabel(painter, document, block, text);
    }
}

void printRichDocument(const QTextDocument& document, QPagedPaintDevice& printer, int fromPage, int toPage)
{
    QMarginsF margins = printer.pageLayout().margins(QPageLayout::Millimeter);
    if (margins.isNull())
        printer.setPageMargins(QMarginsF(2, 2, 2, 2), QPageLayout::Millimeter);
    QPainter painter(&printer);
    // If the painter cannot begin on the printer, nothing is printed.
    if (!painter.isActive())
        return;
    // The clone is laid out for the printer, leaving the caller's document and its layout
    // untouched. unique_ptr frees it on every return.
    const std::unique_ptr<QTextDocument> copy(document.clone());
    copy->documentLayout()->setPaintDevice(painter.device());
    // 2 cm margins in the document's own resolution; the layout scales them to the printer's.
    const qreal sourceDpiX = QFontMetricsF(QFont()).fontDpi();
    const qreal sourceDpiY = sourceDpiX;
    const qreal scaleX = painter.device()->logicalDpiX() / sourceDpiX;
    const qreal scaleY = painter.device()->logicalDpiY() / sourceDpiY;
    // With a font DPI of 96, each margin is int(2 / 2.54 * 96) = 75 units, and a 600 dpi printer
    // gives a scale of 6.25.
    const int horizontalMargin = int(2 / 2.54 * sourceDpiX);
    const int verticalMargin = int(2 / 2.54 * sourceDpiY);
    QTextFrameFormat frame = copy->rootFrame()->frameFormat();
    frame.setLeftMargin(horizontalMargin);
    frame.setRightMargin(horizontalMargin);
    frame.setTopMargin(verticalMargin);
    frame.setBottomMargin(verticalMargin);
    copy->rootFrame()->setFrameFormat(frame);
    // The page size is the device's drawable area, so page n covers y from (n - 1) body heights
    // downward.
    const QRectF body(0, 0, painter.device()->width(), painter.device()->height());
    copy->setPageSize(body.size());
    // The number sits at the right margin, one ascent plus 5 points below the start of the bottom
    // margin.
    const QPointF numberAt(body.width() - horizontalMargin * scaleX,
                           body.height() - verticalMargin * scaleY +
                               QFontMetricsF(copy->defaultFont(), painter.device()).ascent() +
                               5 * painter.device()->logicalDpiY() / 72.0);
    const int pages = copy->pageCount();
    // 0 and 0 print all pages; otherwise the range is clamped, so 0 to 3 prints pages 1 to 3, and
    // 2 to 99 of five pages prints 2 to 5.
    const int from = fromPage == 0 && toPage == 0 ? 1 : std::max(1, fromPage);
    const int to = fromPage == 0 && toPage == 0 ? pages : std::min(pages, toPage);
    for (int page = from; page <= to; ++page) {
        if (page > from && !printer.newPage())
            return;
        painter.save();
        // Translating up by whole pages puts page n at the sheet's origin, while the clip in
        // document coordinates keeps the other pages out.
        painter.translate(0, -(page - 1) * body.height());
        const QRectF view(0, (page - 1) * body.height(), body.width(), body.height());
        painter.setClipRect(view);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = view;
        // Paper is white whatever the screen's colours are.
        context.palette.setColor(QPalette::Text, Qt::black);
        copy->documentLayout()->draw(&painter, context);
        paintListLabels(painter, *copy, view, Qt::black);
        // The painter is still translated, so view.top() is added to put the number on this page.
        painter.setClipping(false);
        painter.setFont(copy->defaultFont());
        const QString number = QString::number(page);
        painter.drawText(
            QPointF(numberAt.x() - painter.fontMetrics().horizontalAdvance(number), numberAt.y() + view.top()), number);
        painter.restore();
    }
}

} // namespace nw
