#include "CatalogDate.h"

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

} // namespace

double delphiDateTime(const QDateTime& moment)
{
    const QDateTime local = moment.toLocalTime();
    const double days = double(epoch().daysTo(local.date()));
    const double fraction = local.time().msecsSinceStartOfDay() / msecsPerDay;
    return days >= 0 ? days + fraction : days - fraction;
}

QDateTime dateTimeFromDelphi(double days)
{
    if (!std::isfinite(days) || days < firstDay || days >= lastDay + 1)
        return {};
    const double whole = std::trunc(days);
    qint64 msecs = std::llround(std::fabs(days - whole) * msecsPerDay);
    // A fraction that rounds up to a whole day stays on its own day.
    msecs = std::min<qint64>(msecs, qint64(msecsPerDay) - 1);
    return QDateTime(epoch().addDays(qint64(whole)), QTime::fromMSecsSinceStartOfDay(int(msecs)));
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
    QByteArray latin = text.trimmed().toLatin1();
    if (latin.startsWith('+'))
        latin.remove(0, 1);
    if (latin.count(',') == 1 && !latin.contains('.'))
        latin.replace(',', '.');
    if (latin.isEmpty())
        return std::nullopt;
    double value = 0;
    const char* begin = latin.constData();
    const char* end = begin + latin.size();
    const auto [stop, ec] = std::from_chars(begin, end, value, std::chars_format::general);
    if (ec != std::errc() || stop != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace nw
