#pragma once

#include "KindSearcher.h"

#include "types/spreadsheet/SheetCells.h"
#include "types/spreadsheet/SpreadStorage.h"

namespace nw {

// Spreadsheet items: every cell's text as typed (formulas as written, not their results), row by
// row; the place of a hit is its cell ("B3", the row-number column as "#3").
class SpreadsheetSearcher : public KindSearcher
{
public:
    explicit SpreadsheetSearcher(SearchContext& context);
    void search(const TNodeData& item, const ContentHits& found) override;

private:
    SpreadStorage storage_;
    SheetCells cells_;
};

} // namespace nw
