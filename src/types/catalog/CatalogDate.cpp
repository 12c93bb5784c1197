#include "CatalogDate.h"

#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace nw {

namespace {

constexpr double msecsPerDay = 86400000.0;
// Days from the epoch of day numbers to 1 January of the year 1 and to 31 December 9999.
constexpr double firstDay = -693593.0;
constexpr double lastDay = 2958465.0;

QDate epoch()
{
    return QDate(1899, 12, 30);
}

// ASCII without blanks around it: the callers trim and convert anything else.
std::optional<double> daysFromAscii(QVarLengthArray<char, 64>& text)
{
    qsizetype begin = 0;
    if (!text.isEmpty() && text[0] == '+')
        begin = 1;
    // One "," and no "." is the decimal separator of an older writer.
    const auto end = text.end();
    if (std::count(text.begin(), end, ',') == 1 && std::find(text.begin(), end, '.') == end)
        *std::find(text.begin(), end, ',') = '.';
    if (begin == text.size())
        return std::nullopt;
    double value = 0;
    const auto [stop, ec] =
        std::from_chars(text.data() + begin, text.data() + text.size(), value, std::chars_format::general);
    if (ec != std::errc() || stop != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

double delphiDateTime(const QDateTime& moment)
{
    const QDateTime local = moment.toLocalTime();
    return delphiDateTime(local.date(), local.time().msecsSinceStartOfDay());
}

double delphiDateTime(QDate localDate, int msecsSinceStartOfDay)
{
    const double days = double(epoch().daysTo(localDate));
    const double fraction = msecsSinceStartOfDay / msecsPerDay;
    return days >= 0 ? days + fraction : days - fraction;
}

QDateTime dateTimeFromDelphi(double days)
{
    const LocalDayTime local = localDayTimeFromDelphi(days);
    return local.date.isValid() ? QDateTime(local.date, local.time) : QDateTime();
}

LocalDayTime localDayTimeFromDelphi(double days)
{
    if (!std::isfinite(days) || days < firstDay || days >= lastDay + 1)
        return {};
    const double whole = std::trunc(days);
    qint64 msecs = std::llround(std::fabs(days - whole) * msecsPerDay);
    // A fraction that rounds up to a whole day stays on its own day.
    msecs = std::min<qint64>(msecs, qint64(msecsPerDay) - 1);
    return {epoch().addDays(qint64(whole)), QTime::fromMSecsSinceStartOfDay(int(msecs))};
}

QString fdateText(double days)
{
    if (!std::isfinite(days))
        days = 0;
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, days, std::chars_format::general, 15);
    QString text = QString::fromLatin1(buffer, ec == std::errc() ? end - buffer : 0);
    // "1e-05" as the format's other writers put it: "1E-5".
    const qsizetype e = text.indexOf(QLatin1Char('e'));
    if (e >= 0) {
        QString exponent = text.mid(e + 1);
        const bool negative = exponent.startsWith(QLatin1Char('-'));
        if (negative || exponent.startsWith(QLatin1Char('+')))
            exponent.remove(0, 1);
        while (exponent.size() > 1 && exponent.startsWith(QLatin1Char('0')))
            exponent.remove(0, 1);
        text = text.left(e) + QLatin1Char('E') + (negative ? QStringLiteral("-") : QString()) + exponent;
    }
    return text;
}

std::optional<double> fdateFromText(QStringView text)
{
    text = text.trimmed();
    // No day number holds other characters; "?" keeps such a text refused.
    QVarLengthArray<char, 64> ascii(text.size());
    for (qsizetype i = 0; i < text.size(); ++i)
        ascii[i] = text[i].unicode() < 0x80 ? char(text[i].unicode()) : '?';
    return daysFromAscii(ascii);
}

std::optional<double> fdateFromText(QByteArrayView utf8)
{
    if (std::any_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        return fdateFromText(QString::fromUtf8(utf8)); // blanks beyond ASCII are trimmed there
    QByteArrayView text = utf8.trimmed();
    QVarLengthArray<char, 64> ascii(text.begin(), text.end());
    return daysFromAscii(ascii);
}

} // namespace nw
