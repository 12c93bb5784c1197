#include "BirthDate.h"

#include <QRegularExpression>

namespace nw {

QDate birthDateFromText(QStringView text)
{
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d{4})([\\\\-])(\\d{1,2})\\2(\\d{1,2})(?:[ T].*)?$"));
    const QRegularExpressionMatch match = form.match(text.toString());
    if (!match.hasMatch())
        return {};
    return QDate(match.captured(1).toInt(), match.captured(3).toInt(), match.captured(4).toInt());
}

QString birthDateText(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyy\\MM\\dd")) : QString();
}

} // namespace nw
