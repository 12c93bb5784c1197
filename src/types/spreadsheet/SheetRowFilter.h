#pragma once

#include "types/spreadsheet/SheetDisplayText.h"

#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace nw {

// A query on one column of a sheet: the rows whose cell meets the condition stay shown, the
// others are hidden. The header row always shows. Cells are compared by the text they show, so a
// formula is compared by its value. Two numbers compare as numbers ("3" equals "3.00"); anything
// else compares as text, ignoring letter case. A filter made without a column shows every row.
class SheetRowFilter
{
public:
    enum Condition
    {
        Equals,
        NotEquals,
        Contains,
        BeginsWith,
        GreaterThan,
        LessThan
    };
    static constexpr int conditionCount = LessThan + 1;

    SheetRowFilter() = default;
    // `value` is taken without its leading and trailing blanks. Numbers in it may be written with
    // `decimalPoint` or with ".".
    SheetRowFilter(int column, Condition condition, const QString& value, QString decimalPoint);

    // The condition as the query dialog names it ("equals", "greater than"...).
    static QString conditionName(Condition condition);

    bool isActive() const { return column_ > 0; }
    int column() const { return column_; }
    Condition condition() const { return condition_; }
    const QString& value() const { return value_; }

    // Whether a cell showing `shown` meets the condition.
    bool accepts(const QString& shown) const;
    // Whether row `row` stays shown; `displayText` gives what its cells show.
    bool matches(int row, const SheetDisplayText& displayText) const;
    // One flag per row of a sheet of `rowCount` rows: true for the rows that stay shown.
    std::vector<bool> visibleRows(int rowCount, const SheetDisplayText& displayText) const;

    friend bool operator==(const SheetRowFilter&, const SheetRowFilter&) = default;

private:
    std::optional<long double> number(QStringView text) const;

    int column_ = 0;
    Condition condition_ = Equals;
    QString value_;
    QString decimalPoint_;
};

} // namespace nw
