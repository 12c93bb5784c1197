#include "VCardGroups.h"

#include <algorithm>

namespace nw {

namespace {

// The group of the place, or an empty view.
QStringView groupOf(const ContactMore& more, QStringView place)
{
    for (const QString& entry : more.groups) {
        const qsizetype equals = entry.indexOf(QLatin1Char('='));
        if (equals > 0 && QStringView(entry).sliced(equals + 1) == place)
            return QStringView(entry).first(equals);
    }
    return {};
}

} // namespace

bool isVCardGroup(QByteArrayView group)
{
    return !group.isEmpty() && std::all_of(group.begin(), group.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    });
}

void keepVCardGroup(ContactMore& more, const QString& place, const QByteArray& group)
{
    if (isVCardGroup(group) && groupOf(more, place).isEmpty())
        more.groups.append(QString::fromLatin1(group) + QLatin1Char('=') + place);
}

QByteArray vCardGroupPrefix(const ContactMore& more, const QString& place)
{
    const QByteArray group = groupOf(more, place).toLatin1();
    // Package data another program may have written: only a valid group goes into a line.
    return isVCardGroup(group) ? group + '.' : QByteArray();
}

} // namespace nw
