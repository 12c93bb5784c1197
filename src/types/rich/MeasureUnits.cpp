/*
 * Converts tab stop positions between twips and text in a chosen unit. The units are a fixed table
 * in MeasureUnit::Index order. Formatting divides the twips by 20 and then by the unit's points.
 * Parsing strips an optional abbreviation, reads a number in the locale's notation, rounds it to
 * whole points halves-to-even and multiplies by 20.
 */
#include "MeasureUnits.h"

#include <cmath>

namespace nw {

const std::array<MeasureUnit, measureUnitCount>& measureUnits()
{
    static const std::array<MeasureUnit, measureUnitCount> units = {{
        {MeasureUnit::Inches, QStringLiteral("Inches"), QStringLiteral("in"), 72.0},
        {MeasureUnit::Centimeters, QStringLiteral("Centimeters"), QStringLiteral("cm"), 28.3464567},
        {MeasureUnit::Millimeters, QStringLiteral("Millimeters"), QStringLiteral("mm"), 2.83464567},
        {MeasureUnit::Points, QStringLiteral("Points"), QStringLiteral("pt"), 1.0},
        {MeasureUnit::Picas, QStringLiteral("Picas"), QStringLiteral("pi"), 12.0},
    }};
    return units;
}

const MeasureUnit& measureUnit(int index)
{
    if (index < 0 || index >= measureUnitCount)
        index = MeasureUnit::Points;
    return measureUnits()[std::size_t(index)];
}

double roundHalfToEven(double points)
{
    const double nearest = std::round(points); // halves away from zero
    // Only exact halves take this branch: 2.5 / 2 = 1.25 rounds to 1, giving 2; 3.5 / 2 = 1.75
    // rounds to 2, giving 4.
    if (std::abs(points - std::trunc(points)) == 0.5)
        return 2.0 * std::round(points / 2.0);
    return nearest;
}

QString formatTabPosition(int twips, int unit, const QLocale& locale)
{
    const MeasureUnit& u = measureUnit(unit);
    const double value = double(twips) / twipsPerPoint / u.pointsPerUnit;
    int decimals = 2;
    // Example: 720 twips in centimetres are 36 pt / 28.3464567 ≈ 1.27. That is not within 0.005 of
    // 1, and 12.7 is not within 0.05 of 13, so it keeps two decimals.
    if (std::abs(value - std::round(value)) < 0.005)
        decimals = 0;
    else if (std::abs(value * 10.0 - std::round(value * 10.0)) < 0.05)
        decimals = 1;
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(value, 'f', decimals) + QLatin1Char(' ') + u.abbreviation;
}

std::optional<int> parseTabPosition(const QString& text, int unit, const QLocale& locale)
{
    QString number = text.trimmed();
    const MeasureUnit* u = &measureUnit(unit);
    // The last two characters are compared against each abbreviation and override `unit`: "2 cm"
    // is read as 2 in centimetres whatever unit was passed.
    if (number.size() >= 2) {
        const QString tail = number.right(2);
        for (const MeasureUnit& candidate : measureUnits()) {
            if (tail.compare(candidate.abbreviation, Qt::CaseInsensitive) == 0) {
                u = &candidate;
                number = number.chopped(2).trimmed();
                break;
            }
        }
    }
    // "1,5" must not pass as fifteen where the comma groups thousands.
    QLocale strict = locale;
    strict.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = strict.toDouble(number, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    const double points = roundHalfToEven(value * u->pointsPerUnit);
    if (!(points > 0.0 && points <= maxTabPositionPoints))
        return std::nullopt;
    // points is whole by now, so the cast drops nothing; the largest allowed, 1584 pt, gives 31680
    // twips.
    return int(points) * twipsPerPoint;
}

} // namespace nw
