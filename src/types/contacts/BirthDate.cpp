#include "BirthDate.h"

#include <QRegularExpression>
#include <QTime>

namespace nw {

QDate birthDateFromText(QStringView text)
{
    static const QRegularExpression form(
        QStringLiteral(R"(^(\d{4})([\\-])(\d{1,2})\2(\d{1,2})(?: (\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?$)"));
    const QRegularExpressionMatch match = form.match(text.trimmed().toString());
    if (!match.hasMatch())
        return {};
    if (match.hasCaptured(5) &&
        !QTime(match.captured(5).toInt(), match.captured(6).toInt(), match.captured(7).toInt()).isValid())
        return {};
    return QDate(match.captured(1).toInt(), match.captured(3).toInt(), match.captured(4).toInt());
}

QString birthDateText(const QDate& date)
{
    // Years outside 1 to 9999 would not write back as the four digits every form reads.
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        return {};
    return date.toString(QStringLiteral("yyyy\\MM\\dd"));
}

} // namespace nw
