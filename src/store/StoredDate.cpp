/*
 * Writes stored dates with fixed separators and zero padding, and reads them back. A fast
 * fixed-position check handles the exact "yyyy\MM\dd" form; anything else goes through a regular
 * expression that also accepts dashes, colons and a 12-hour clock. storedDateFromText tries the
 * fast path, then takes the date part of storedDateTimeFromText.
 */
#include "StoredDate.h"

#include <QRegularExpression>
#include <QTime>

#include <optional>

namespace nw {

QString storedDateText(const QDate& date)
{
    return QStringLiteral("%1\\%2\\%3")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

QString storedDateTimeText(const QDateTime& moment)
{
    const QTime time = moment.time();
    const QString date = storedDateText(moment.date());
    // At midnight only the date is written, and reading a bare date back gives that day's
    // midnight, so the moment round-trips.
    if (time.hour() == 0 && time.minute() == 0 && time.second() == 0)
        return date;
    // For 14:05:09 this gives the date, a blank, "14-05-09" and the trailing blank.
    return QStringLiteral("%1 %2-%3-%4 ")
        .arg(date)
        .arg(time.hour(), 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .arg(time.second(), 2, 10, QLatin1Char('0'));
}

namespace {

// "yyyy\MM\dd" exactly, the form nearly every stored date has, read without the expression.
std::optional<QDate> canonicalDate(QStringView text)
{
    // Only the length and the two separators are checked here; each digit is checked in the loop
    // below.
    if (text.size() != 10 || text[4] != u'\\' || text[7] != u'\\')
        return std::nullopt;
    int parts[3] = {0, 0, 0};
    const int starts[3] = {0, 5, 8};
    const int lengths[3] = {4, 2, 2};
    for (int part = 0; part < 3; ++part) {
        for (int at = starts[part]; at < starts[part] + lengths[part]; ++at) {
            if (text[at] < u'0' || text[at] > u'9')
                return std::nullopt;
            // For the digits "07" the part goes 0*10+0 = 0, then 0*10+7 = 7.
            parts[part] = parts[part] * 10 + (text[at].unicode() - u'0');
        }
    }
    // An impossible day, such as month 13, gives an invalid QDate here rather than nullopt, so the
    // expression is not tried for it.
    return QDate(parts[0], parts[1], parts[2]);
}

} // namespace

QDate storedDateFromText(QStringView text)
{
    if (const std::optional<QDate> date = canonicalDate(text))
        return *date;
    // An unreadable text gives an invalid QDateTime, whose date() is null.
    return storedDateTimeFromText(text).date();
}

QDateTime storedDateTimeFromText(QStringView text)
{
    if (const std::optional<QDate> date = canonicalDate(text))
        return date->isValid() ? QDateTime(*date, QTime(0, 0)) : QDateTime();
    // Older writers used the locale's time format, a 12-hour clock among them.
    static const QRegularExpression form(QStringLiteral(
        R"(^(\d{4})([\\-])(\d{1,2})\2(\d{1,2})(?: (\d{1,2})([:-])(\d{1,2})(?:\6(\d{1,2}))?(?: ?([AaPp])[Mm])?)?$)"));
    // Trimming lets the trailing blank that storedDateTimeText writes still match.
    const QRegularExpressionMatch match = form.match(text.trimmed().toString());
    if (!match.hasMatch())
        return {};
    // The groups are 1 year, 3 month, 4 day, 5 hour, 7 minute, 8 seconds and 9 the A or P; \2 and
    // \6 require the same separator again.
    const QDate date(match.captured(1).toInt(), match.captured(3).toInt(), match.captured(4).toInt());
    // With no time group the captures are empty, toInt gives 0, and the time is midnight.
    int hour = match.captured(5).toInt();
    if (match.hasCaptured(9)) {
        if (hour < 1 || hour > 12)
            return {};
        const bool afternoon = match.captured(9).compare(QLatin1String("p"), Qt::CaseInsensitive) == 0;
        // "12 AM" gives 12 % 12 + 0 = 0, "12 PM" gives 0 + 12 = 12, and "3 PM" gives 15.
        hour = hour % 12 + (afternoon ? 12 : 0);
    }
    const QTime time(hour, match.captured(7).toInt(), match.captured(8).toInt());
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}

} // namespace nw
