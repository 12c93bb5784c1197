#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace nw {

// A cell address as formulas write it: column 1 is "A", row 1 the first row below the header.
struct CellReference
{
    int column = 0;
    int row = 0;

    friend bool operator==(const CellReference&, const CellReference&) = default;
};

// "A1" form: one or two letters (any case) and a row number. A to Z are columns 1 to 26; two
// letters XY are column 26·X + Y (AA is 27, AZ is 52, BA is 53). A row number too large for an
// int gives INT_MAX, which lies outside every grid.
std::optional<CellReference> parseA1Reference(QStringView text);

// Column-row form, in any case: "c2r5" (column between "c" and "r", row after "r") or "r5c2" (row
// between "r" and "c", column after "c"), taken at the first "c" and the first "r" of the name.
std::optional<CellReference> parseColumnRowReference(QStringView text);

// The header letters of a column: 1 is "A", 27 "AA", 702 "ZZ"; later columns get three letters
// (which formulas cannot address). Column 0 and below give an empty text.
QString columnName(int column);

} // namespace nw
