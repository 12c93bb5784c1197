/*
 * Decides which rows a query on one column shows. accepts handles the text-only conditions
 * directly. For the others it computes an order, numeric when both sides parse as numbers,
 * otherwise case-insensitive text. matches keeps the header and every row of an inactive filter,
 * and visibleRows applies matches to each row.
 */
#include "types/spreadsheet/SheetRowFilter.h"

#include "types/spreadsheet/FormulaNumber.h"

#include <algorithm>
#include <utility>

namespace nw {

SheetRowFilter::SheetRowFilter(int column, Condition condition, const QString& value, QString decimalPoint)
    : column_(column), condition_(condition), value_(value.trimmed()), decimalPoint_(std::move(decimalPoint))
{
}

QString SheetRowFilter::conditionName(Condition condition)
{
    switch (condition) {
    case Equals:
        return QStringLiteral("equals");
    case NotEquals:
        return QStringLiteral("does not equal");
    case Contains:
        return QStringLiteral("contains");
    case BeginsWith:
        return QStringLiteral("begins with");
    case GreaterThan:
        return QStringLiteral("is greater than");
    case LessThan:
        return QStringLiteral("is less than");
    }
    return {};
}

std::optional<long double> SheetRowFilter::number(QStringView text) const
{
    // The sheet's decimal point is tried first, then ".".
    if (auto value = parseCellNumber(text, decimalPoint_))
        return value;
    return parseCellNumber(text, u".");
}

bool SheetRowFilter::accepts(const QString& shown) const
{
    if (!isActive())
        return true;
    switch (condition_) {
    case Contains:
        return shown.contains(value_, Qt::CaseInsensitive);
    case BeginsWith:
        // Only the shown text is trimmed here; value_ was trimmed at construction.
        return shown.trimmed().startsWith(value_, Qt::CaseInsensitive);
    default:
        break;
    }

    int order = 0;
    const std::optional<long double> left = number(shown);
    // The value is parsed only when the cell is a number. If either side fails, both are compared
    // as text, so a cell "n/a" against 5 is ordered by its characters.
    const std::optional<long double> right = left ? number(value_) : std::nullopt;
    if (left && right)
        order = *left < *right ? -1 : *left > *right ? 1 : 0;
    else
        order = QString::compare(shown.trimmed(), value_, Qt::CaseInsensitive);
    switch (condition_) {
    case Equals:
        return order == 0;
    case NotEquals:
        return order != 0;
    case GreaterThan:
        return order > 0;
    case LessThan:
        return order < 0;
    default:
        return true;
    }
}

bool SheetRowFilter::matches(int row, const SheetDisplayText& displayText) const
{
    return row == 0 || !isActive() || accepts(displayText(row, column_));
}

std::vector<bool> SheetRowFilter::visibleRows(int rowCount, const SheetDisplayText& displayText) const
{
    // Row 0 starts true and the loop begins at 1, so the header stays shown; a negative count
    // gives an empty vector.
    std::vector<bool> visible(std::size_t(std::max(rowCount, 0)), true);
    for (int row = 1; row < rowCount; ++row)
        visible[std::size_t(row)] = matches(row, displayText);
    return visible;
}

} // namespace nw
