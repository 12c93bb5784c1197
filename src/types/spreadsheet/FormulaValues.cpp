/*
 * Sizes the flat row-major store of values; negative counts become 0, and every value is reset to
 * 0.
 */
#include "FormulaValues.h"

#include <algorithm>

namespace nw {

void FormulaValues::reset(int columns, int rows)
{
    columns_ = std::max(columns, 0);
    rows_ = std::max(rows, 0);
    values_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), 0.0L);
}

} // namespace nw
