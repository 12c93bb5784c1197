/*
 * Reads and writes cell numbers without the C locale. parseCellNumber rewrites a cell text as
 * plain ASCII with "." as its point and passes it to parseDotNumber, which converts with
 * std::from_chars. formatValue and formatGeneralValue write with std::to_chars and replace each
 * "." with the caller's separator. The overloads without a separator use the system locale's.
 */
#include "FormulaNumber.h"

#include <QLocale>
#include <QRegularExpression>

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace nw {

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

QString systemDecimalPoint()
{
    return QLocale::system().decimalPoint();
}

} // namespace

std::optional<long double> parseDotNumber(const char* begin, const char* end)
{
    if (begin == end)
        return std::nullopt;
    long double value = 0.0L;
    // from_chars reports an out-of-range value as an error and stops early on trailing text; it
    // does accept "inf" and "nan", which the isfinite check rejects.
    const auto [ptr, ec] = std::from_chars(begin, end, value, std::chars_format::general);
    if (ec != std::errc() || ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<long double> parseCellNumber(QStringView text, QStringView decimalPoint)
{
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;

    std::string ascii;
    ascii.reserve(static_cast<std::size_t>(text.size()));
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (text[i] == u'+' || text[i] == u'-') {
        // from_chars takes no "+"; a "-" it does.
        if (text[i] == u'-')
            ascii.push_back('-');
        ++i;
    }
    int digits = 0;
    while (i < n && isAsciiDigit(text[i])) {
        ascii.push_back(static_cast<char>(text[i].unicode()));
        ++i;
        ++digits;
    }
    // The separator may be longer than one character. It is matched where the integer digits end
    // and written as ".", so with "," the text "3,5" becomes "3.5". With an empty separator no
    // fraction is read.
    if (!decimalPoint.isEmpty() && text.sliced(i).startsWith(decimalPoint)) {
        ascii.push_back('.');
        i += decimalPoint.size();
        while (i < n && isAsciiDigit(text[i])) {
            ascii.push_back(static_cast<char>(text[i].unicode()));
            ++i;
            ++digits;
        }
    }
    // Digits on either side of the separator count, so "5," and ",5" pass with a "," separator
    // while a lone sign or separator does not.
    if (digits == 0)
        return std::nullopt;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ascii.push_back('e');
        ++i;
        if (i < n && (text[i] == u'+' || text[i] == u'-')) {
            ascii.push_back(static_cast<char>(text[i].unicode()));
            ++i;
        }
        int exponentDigits = 0;
        // A cell exponent takes any number of digits; one out of range fails later in
        // parseDotNumber.
        while (i < n && isAsciiDigit(text[i])) {
            ascii.push_back(static_cast<char>(text[i].unicode()));
            ++i;
            ++exponentDigits;
        }
        if (exponentDigits == 0)
            return std::nullopt;
    }
    // Any leftover character, such as a group separator, rejects the whole text.
    if (i != n)
        return std::nullopt;
    return parseDotNumber(ascii.data(), ascii.data() + ascii.size());
}

std::optional<long double> parseCellNumber(QStringView text)
{
    return parseCellNumber(text, systemDecimalPoint());
}

int decimalsOfNumberFormat(const QString& format)
{
    // The pattern is built once. After trimming, "%.3f" gives 3, while "%.20f" (over 15) and "%d"
    // give 2.
    static const QRegularExpression pattern(QStringLiteral("^%\\.(\\d{1,2})f$"));
    const QRegularExpressionMatch match = pattern.match(format.trimmed());
    if (!match.hasMatch())
        return 2;
    const int decimals = match.captured(1).toInt();
    return decimals <= 15 ? decimals : 2;
}

QString formatValue(long double value, QStringView decimalPoint, int decimals)
{
    char buffer[128];
    std::to_chars_result result;
    // From 1e15 on, scientific form with 14 digits after the point gives 15 significant digits.
    if (std::fabs(value) < 1e15L)
        result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    else
        result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
    // A result that does not fit the 128-byte buffer gives an empty string.
    if (result.ec != std::errc())
        return QString();

    const char* begin = buffer;
    // "-0.00" says nothing a reader can use.
    if (*begin == '-') {
        // For example, -0.004 at two decimals prints "-0.00"; no digit from 1 to 9 follows the
        // sign, so the sign is skipped.
        bool allZero = true;
        for (const char* p = begin + 1; p != result.ptr; ++p) {
            if (*p >= '1' && *p <= '9') {
                allZero = false;
                break;
            }
        }
        if (allZero)
            ++begin;
    }

    QString text;
    text.reserve(static_cast<qsizetype>(result.ptr - begin) + decimalPoint.size());
    for (const char* p = begin; p != result.ptr; ++p) {
        if (*p == '.')
            text.append(decimalPoint);
        else
            text.append(QLatin1Char(*p));
    }
    return text;
}

QString formatGeneralValue(long double value, QStringView decimalPoint)
{
    char buffer[128];
    // General form picks plain or exponent notation and drops trailing zeros: 1e15 prints "1e+15",
    // 0.00000015 prints "1.5e-07", and 2.5 prints "2.5".
    const std::to_chars_result result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    if (result.ec != std::errc())
        return QString();
    const std::string_view digits(buffer, static_cast<std::size_t>(result.ptr - buffer));
    // Negative zero prints as "-0" and is shown as "0".
    if (digits == "-0")
        return QStringLiteral("0");

    QString text;
    text.reserve(static_cast<qsizetype>(digits.size()) + decimalPoint.size());
    std::size_t i = 0;
    for (; i < digits.size() && digits[i] != 'e'; ++i) {
        if (digits[i] == '.')
            text.append(decimalPoint);
        else
            text.append(QLatin1Char(digits[i]));
    }
    if (i < digits.size()) {
        // "e+15" and "e-07" are written as "E15" and "E-7".
        text.append(QLatin1Char('E'));
        ++i;
        if (digits[i] == '-')
            text.append(QLatin1Char('-'));
        if (digits[i] == '+' || digits[i] == '-')
            ++i;
        while (i + 1 < digits.size() && digits[i] == '0')
            ++i;
        for (; i < digits.size(); ++i)
            text.append(QLatin1Char(digits[i]));
    }
    return text;
}

QString formatValue(long double value)
{
    return formatValue(value, systemDecimalPoint());
}

} // namespace nw
