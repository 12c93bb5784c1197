/*
 * Fits the grid's column widths and row heights to the texts the model shows, and writes each size
 * both quietly into the model and into the view. Widths are measured in each column over every
 * row's shown text, with the header row in bold. For heights a cheap test decides first whether a
 * row may wrap, and only then is the view asked for its wrapped height.
 */
#include "SheetFitting.h"

#include "SheetModel.h"
#include "SheetView.h"

#include <QFontMetrics>

#include <algorithm>

namespace nw::gui {

namespace {

// Room the cell's frame and margins take from its width.
constexpr int cellPadding = 8;

// Shown numbers hold no place where a line may break, so however wide they are they keep one line.
bool isNumberShape(const QString& text)
{
    // Covers texts such as "1,234.5" or "-2E+3"; any letter or space sends the text on to be
    // measured.
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || c == u'.' || c == u',' || c == u'-' || c == u'+' || c == u'e' || c == u'E';
    });
}

QFont boldOf(QFont font)
{
    font.setBold(true);
    return font;
}

} // namespace

void SheetFitting::fitColumnWidths()
{
    const SheetCells& cells = model_.cells();
    const QFontMetrics metrics(view_.font());
    const QFontMetrics boldMetrics(boldOf(view_.font()));
    for (int column = 0; column < cells.columnCount(); ++column) {
        int width = SheetCells::defaultWidthOf(column);
        // The `column > 0` test keeps column 0 out of measuring, so it stays at its default width.
        for (int row = 0; column > 0 && row < cells.rowCount(); ++row) {
            const QString shown = model_.shownText(row, column);
            if (!shown.isEmpty())
                width = std::max(width, (row == 0 ? boldMetrics : metrics).horizontalAdvance(shown) + cellPadding);
        }
        model_.setColumnWidthQuietly(column, width);
        view_.setColumnWidth(column, width);
    }
}

bool SheetFitting::mayWrap(int row, const QFontMetrics& metrics, const QFontMetrics& boldMetrics) const
{
    const QFontMetrics& used = row == 0 ? boldMetrics : metrics;
    // Column 0 is shown by the row header, which takes its own width.
    for (int column = 1; column < model_.columnCount(); ++column) {
        const QString shown = model_.shownText(row, column);
        if (shown.isEmpty() || isNumberShape(shown))
            continue;
        if (shown.contains(QLatin1Char('\n')))
            return true;
        const int room = view_.columnWidth(column) - cellPadding;
        // This is a cheap upper bound before measuring: 10 characters with a widest glyph of 12
        // need at most 120, which fits a room of 122 without measuring the text.
        if (shown.size() * used.maxWidth() <= room)
            continue;
        if (used.horizontalAdvance(shown) > room)
            return true;
    }
    return false;
}

void SheetFitting::setRowHeight(int row, int height)
{
    model_.setRowHeightQuietly(row, height);
    // The model is written on every call, but the view is touched only when its height differs.
    if (view_.rowHeight(row) != height)
        view_.setRowHeight(row, height);
}

void SheetFitting::fitRowHeight(int row)
{
    if (row < 0 || row >= model_.rowCount())
        return;
    const int standard = model_.cells().defaultRowHeight();
    const QFontMetrics metrics(view_.font());
    const QFontMetrics boldMetrics(boldOf(view_.font()));
    const bool wraps = mayWrap(row, metrics, boldMetrics);
    // A wrapping row gets the view's wrapped height, never below standard; any other row goes back
    // to standard, which also shrinks a row that no longer wraps.
    setRowHeight(row, wraps ? std::max(standard, view_.wrappedRowHeight(row)) : standard);
}

void SheetFitting::fitRowHeights()
{
    const int standard = model_.cells().defaultRowHeight();
    const QFontMetrics metrics(view_.font());
    const QFontMetrics boldMetrics(boldOf(view_.font()));
    for (int row = 0; row < model_.rowCount(); ++row) {
        const bool wraps = mayWrap(row, metrics, boldMetrics);
        setRowHeight(row, wraps ? std::max(standard, view_.wrappedRowHeight(row)) : standard);
    }
}

} // namespace nw::gui
