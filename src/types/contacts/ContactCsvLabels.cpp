/*
 * Translates between comma-separated type lists such as "work,cell" and the labels the web address
 * book writes beside numbered phone, e-mail and address groups. When writing, the place comes from
 * placeOf, which prefers work over home, and the phone's kind comes from numberKindOf. When
 * reading, a label is trimmed, loses a leading "*", is case-folded and is split at spaces into
 * words that must match whole.
 */
#include "ContactCsvLabels.h"

#include "ContactPhones.h"

#include <QStringList>

namespace nw {

namespace {

bool hasWord(const QString& types, QLatin1StringView word)
{
    // Reuses TypedNumber's type test with an empty number, so this type list is read the same way
    // a number's would be.
    return TypedNumber{types, QString()}.hasType(word);
}

// "work", "home" or nothing, as the types say.
QString placeOf(const QString& types)
{
    if (hasWord(types, QLatin1String("work")))
        return QStringLiteral("work");
    if (hasWord(types, QLatin1String("home")))
        return QStringLiteral("home");
    return {};
}

QStringList labelWords(const QString& label)
{
    QString text = label.trimmed();
    if (text.startsWith(u'*'))
        text = text.sliced(1);
    return text.toCaseFolded().split(u' ', Qt::SkipEmptyParts);
}

} // namespace

QString webPhoneLabel(const QString& types)
{
    const QString place = placeOf(types);
    switch (numberKindOf(types)) {
    case NumberKind::cell:
        // Only a work place shows in a mobile's label. A home mobile reads as plain "Mobile".
        return place == u"work" ? QStringLiteral("Work Mobile") : QStringLiteral("Mobile");
    case NumberKind::fax:
        return place == u"work" ? QStringLiteral("Work Fax")
                                : (place == u"home" ? QStringLiteral("Home Fax") : QStringLiteral("Other Fax"));
    case NumberKind::pager:
        return place == u"work" ? QStringLiteral("Work Pager") : QStringLiteral("Pager");
    case NumberKind::voice:
        break;
    }
    return place == u"work" ? QStringLiteral("Work")
                            : (place == u"home" ? QStringLiteral("Home") : QStringLiteral("Other"));
}

QString typesOfWebPhoneLabel(const QString& label)
{
    const QStringList words = labelWords(label);
    QStringList types;
    // For phones, "Business" counts as work too. "Work Mobile" gives "work,cell", and a label such
    // as "Main" gives "voice".
    if (words.contains(u"work") || words.contains(u"business"))
        types << QStringLiteral("work");
    else if (words.contains(u"home"))
        types << QStringLiteral("home");
    if (words.contains(u"mobile") || words.contains(u"cell"))
        types << QStringLiteral("cell");
    else if (words.contains(u"fax"))
        types << QStringLiteral("fax");
    else if (words.contains(u"pager"))
        types << QStringLiteral("pager");
    else
        types << QStringLiteral("voice");
    return types.join(u',');
}

QString webEmailLabel(const QString& types)
{
    const QString place = placeOf(types);
    return place == u"work" ? QStringLiteral("Work")
                            : (place == u"home" ? QStringLiteral("Home") : QStringLiteral("Other"));
}

QString typesOfWebEmailLabel(const QString& label)
{
    const QStringList words = labelWords(label);
    // E-mail labels know only "work" and "home". Any other label, "Business" included, gives no
    // type.
    if (words.contains(u"work"))
        return QStringLiteral("work");
    if (words.contains(u"home"))
        return QStringLiteral("home");
    return {};
}

} // namespace nw
