/*
 * Reads a spreadsheet item's member into a SheetCells reused from item to item and hands each
 * non-empty cell's text to searchText, with its cell name as the place.
 */
#include "SpreadsheetSearcher.h"

#include "store/MemberReadSession.h"

namespace nw {

namespace {

QString cellName(int row, int column)
{
    // Column 0 has no letters, so its cells are named by the row alone, as "#3".
    return column > 0 ? SheetCells::columnLetters(column) + QString::number(row) : QStringLiteral("#%1").arg(row);
}

} // namespace

SpreadsheetSearcher::SpreadsheetSearcher(SearchContext& context) : KindSearcher(context), storage_(context.package) {}

void SpreadsheetSearcher::search(const TNodeData& item, const ContentHits& found)
{
    const SpreadStorage::SheetRead read =
        storage_.readCells(item, context_.members.readMember(SpreadStorage::memberName(item.ItemID)), cells_);
    if (!read.ok) {
        noteProblem(read.error);
        return;
    }
    for (int row = 0; row < cells_.rowCount(); ++row) {
        for (int column = 0; column < cells_.columnCount(); ++column) {
            const QString text = cells_.text(row, column);
            // searchText returning false ends this item's search at once.
            if (!text.isEmpty() && !searchText(text, cellName(row, column), found))
                return;
        }
    }
}

} // namespace nw
