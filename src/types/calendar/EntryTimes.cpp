/*
 * Writes an entry's time of day as "HH-mm-ss" and reads it back from any stored form. The exact
 * written form is parsed by hand first, and only other texts go through the regular expression.
 */
#include "EntryTimes.h"

#include <QRegularExpression>

namespace nw {

QString EntryTimeText(const QTime& time)
{
    return time.toString(QStringLiteral("HH-mm-ss"));
}

namespace {

// "HH-mm-ss" exactly, as this program writes it, read without the expression.
std::optional<QTime> canonicalTime(QStringView text)
{
    // For example, "09-30-00" passes; "9-30-00" or "09:30:00" falls through to the expression.
    if (text.size() != 8 || text[2] != u'-' || text[5] != u'-')
        return std::nullopt;
    int parts[3] = {0, 0, 0};
    for (int part = 0; part < 3; ++part) {
        for (int at = part * 3; at < part * 3 + 2; ++at) {
            if (text[at] < u'0' || text[at] > u'9')
                return std::nullopt;
            parts[part] = parts[part] * 10 + (text[at].unicode() - u'0');
        }
    }
    const QTime time(parts[0], parts[1], parts[2]);
    // Digits that form no valid time, such as "25-00-00", give nullopt.
    return time.isValid() ? std::optional<QTime>(time) : std::nullopt;
}

} // namespace

std::optional<QTime> entryTimeFromText(QStringView text)
{
    if (const std::optional<QTime> time = canonicalTime(text))
        return time;
    // This is built once, on the first call that needs it.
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
        // For example, 12 AM becomes 0, 12 PM becomes 12 and 9 PM becomes 21.
        hour = hour % 12 + (halfOfDay == QLatin1String("PM") ? 12 : 0);
    }
    // Missing seconds capture as empty and read as 0. Without AM or PM, an hour such as 24 makes
    // the time invalid.
    const QTime time(hour, match.captured(2).toInt(), match.captured(3).toInt());
    if (!time.isValid())
        return std::nullopt;
    return time;
}

} // namespace nw
