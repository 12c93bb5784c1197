#include "StoredDate.h"

#include <QRegularExpression>
#include <QTime>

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

QDate storedDateFromText(QStringView text)
{
    static const QRegularExpression form(
        QStringLiteral(R"(^(\d{4})([\\-])(\d{1,2})\2(\d{1,2})(?: (\d{1,2})([:-])(\d{1,2})(?:\6(\d{1,2}))?)?$)"));
    const QRegularExpressionMatch match = form.match(text.trimmed().toString());
    if (!match.hasMatch())
        return {};
    if (match.hasCaptured(5) &&
        !QTime(match.captured(5).toInt(), match.captured(7).toInt(), match.captured(8).toInt()).isValid())
        return {};
    return QDate(match.captured(1).toInt(), match.captured(3).toInt(), match.captured(4).toInt());
}

} // namespace nw
