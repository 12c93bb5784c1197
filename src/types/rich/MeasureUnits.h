#pragma once

#include <QLocale>
#include <QString>

#include <array>
#include <optional>

namespace nw {

// The units a tab stop position is typed and shown in. The index is the unit's identity (the tab
// dialog's list is sorted by name, so a list row is not an index).
struct MeasureUnit
{
    enum Index
    {
        Inches = 0,
        Centimeters = 1,
        Millimeters = 2,
        Points = 3,
        Picas = 4
    };

    int index = Points;
    QString name;
    QString abbreviation;
    double pointsPerUnit = 1.0;
};

inline constexpr int measureUnitCount = 5;

// In index order.
const std::array<MeasureUnit, measureUnitCount>& measureUnits();
// An index out of range gives points.
const MeasureUnit& measureUnit(int index);

// Typed positions must lie in 0 < p <= this many points (22 inches, the widest page RTF allows).
inline constexpr int maxTabPositionPoints = 1584;
inline constexpr int twipsPerPoint = 20;

// Shows a position with as few decimals as it needs (none, one or two), a blank and the unit's
// abbreviation: 720 twips in centimetres give "1.27 cm". The decimal separator is the locale's;
// no group separators.
QString formatTabPosition(int twips, int unit, const QLocale& locale = QLocale::system());

// Reads a typed position: a number in the locale's notation, optionally followed by a unit
// abbreviation (any letter case; without one the number is in `unit`). The result is rounded to
// whole points (halves to even) and given in twips; nothing when the text is not a number or
// the position lies outside 0 < p <= 1584 pt.
std::optional<int> parseTabPosition(const QString& text, int unit, const QLocale& locale = QLocale::system());

// Whole points from a value in points, halves going to the even neighbour (2.5 -> 2, 3.5 -> 4).
double roundHalfToEven(double points);

} // namespace nw
