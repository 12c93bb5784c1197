#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace nw {

// Cell numbers follow the user's decimal separator; the program never relies on the C locale to
// read or write them.

// A cell text is a number when, trimmed, it is an optional sign, digits with at most one decimal
// separator (at least one digit) and an optional exponent ("e" or "E", optional sign, digits).
// Group separators, "inf" and "nan" are not numbers, nor is a value beyond the range of long
// double.
std::optional<long double> parseCellNumber(QStringView text, QStringView decimalPoint);
std::optional<long double> parseCellNumber(QStringView text);

// The display of a calculated value: two decimals (or as many as given) while |value| < 1e15,
// beyond that 15 significant digits with an exponent ("1.23456789012346e+15"). A value that
// rounds to zero shows without a sign.
QString formatValue(long double value, QStringView decimalPoint, int decimals = 2);
// The decimals of a number format of the form "%.<n>f" (n from 0 to 15); 2 for any other text.
int decimalsOfNumberFormat(const QString& format);
QString formatValue(long double value);

// The general number form the exports write: up to 15 significant digits, no trailing zeros,
// an exponent ("1.5E-7", "1E15") only for very large or very small values.
QString formatGeneralValue(long double value, QStringView decimalPoint);

// Converts the ASCII text of a number with "." as its decimal point; the whole text must be the
// number. Used for the numbers written inside formulas.
std::optional<long double> parseDotNumber(const char* begin, const char* end);

} // namespace nw
