#include "EntryTimes.h"

#include <QRegularExpression>

namespace nw {

QString EntryTimeText(const QTime& time)
{
    return time.toString(QStringLiteral("HH-mm-ss"));
}

std::optional<QTime> entryTimeFromText(QStringView text)
{
    static const QRegularExpression form(
        QStringLiteral(R"(^(\d{1,2})[-:](\d{1,2})(?:[-:](\d{1,2}))?\s*([AaPp][Mm])?$)"));
    const QRegularExpressionMatch match = form.match(text.trimmed().toString());
    if (!match.hasMatch())
        return std::nullopt;
    int hour = match.captured(1).toInt();
    const QString halfOfDay = match.captured(4).toUpper();
    if (!halfOfDay.isEmpty()) {
        if (hour < 1 || hour > 12)
            return std::nullopt;
        hour = hour % 12 + (halfOfDay == QLatin1String("PM") ? 12 : 0);
    }
    const QTime time(hour, match.captured(2).toInt(), match.captured(3).toInt());
    if (!time.isValid())
        return std::nullopt;
    return time;
}

} // namespace nw
