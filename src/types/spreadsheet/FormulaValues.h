#pragma once

#include <vector>

namespace nw {

// One calculated value per cell of the grid, fixed row and column included. Extended precision
// because formulas are evaluated in it and a sheet shows what they computed.
class FormulaValues
{
public:
    FormulaValues() = default;
    FormulaValues(int columns, int rows) { reset(columns, rows); }

    // Every value becomes 0.
    void reset(int columns, int rows);
    void clear() { reset(0, 0); }

    int columnCount() const { return columns_; }
    int rowCount() const { return rows_; }
    bool contains(int column, int row) const { return column >= 0 && row >= 0 && column < columns_ && row < rows_; }

    // A cell outside the grid reads as 0, so references beyond the sheet never reach past it.
    long double value(int column, int row) const { return contains(column, row) ? values_[index(column, row)] : 0.0L; }
    void setValue(int column, int row, long double value)
    {
        if (contains(column, row))
            values_[index(column, row)] = value;
    }

private:
    std::size_t index(int column, int row) const
    {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(column);
    }

    int columns_ = 0;
    int rows_ = 0;
    std::vector<long double> values_;
};

} // namespace nw
