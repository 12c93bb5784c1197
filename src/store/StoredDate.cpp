#include "StoredDate.h"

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
    if (time.hour() == 0 && time.minute() == 0 && time.second() == 0)
        return date;
    return QStringLiteral("%1 %2-%3-%4 ")
        .arg(date)
        .arg(time.hour(), 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .arg(time.second(), 2, 10, QLatin1Char('0'));
}

} // namespace nw
