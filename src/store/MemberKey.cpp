/*
 * Turns a member name into its stored key: every backslash becomes a slash, and leading slashes
 * are dropped.
 */
#include "MemberKey.h"

namespace nw {

QString memberKeyOf(const QString& name)
{
    QString key = name;
    key.replace(QLatin1Char('\\'), QLatin1Char('/'));
    qsizetype leading = 0;
    while (leading < key.size() && key.at(leading) == QLatin1Char('/'))
        ++leading;
    return key.mid(leading);
}

} // namespace nw
