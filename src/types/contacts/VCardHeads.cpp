#include "VCardHeads.h"

#include "store/CodePage.h"

#include <algorithm>

namespace nw {

namespace {

// What an entry "what<separator>place" keeps for the place, or an empty view. What is kept has no
// separator in it (a group no "=", parameters no line break); the place may.
QStringView keptFor(const QStringList& entries, QChar separator, QStringView place)
{
    for (const QString& entry : entries) {
        const qsizetype at = entry.indexOf(separator);
        if (at > 0 && QStringView(entry).sliced(at + 1) == place)
            return QStringView(entry).first(at);
    }
    return {};
}

// A reader takes a line whose head names quoted-printable anywhere as encoded so, and joins a
// value ending in "=" with the next line; the writer never encodes so.
bool namesQuotedPrintable(QByteArrayView head)
{
    return head.toByteArray().toUpper().contains("QUOTED-PRINTABLE");
}

// Parameters that can stand before a value as they are: quotes closed, no ":" outside them, no
// line break, no word that would change how the value is read; each one named.
bool isWritableParameters(QByteArrayView parameters)
{
    if (!parameters.startsWith(';') || parameters.contains('\r') || parameters.contains('\n') ||
        namesQuotedPrintable(parameters))
        return false;
    bool quoted = false;
    for (const char c : parameters) {
        if (c == '"')
            quoted = !quoted;
        else if (c == ':' && !quoted)
            return false;
    }
    return !quoted;
}

bool isEncodingWord(QByteArrayView word)
{
    const QByteArray upper = word.toByteArray().toUpper();
    return upper == "QUOTED-PRINTABLE" || upper == "BASE64" || upper == "B" || upper == "8BIT" || upper == "7BIT";
}

bool isHeldElsewhere(QByteArrayView segment, bool typesRead)
{
    const qsizetype equals = segment.indexOf('=');
    if (equals < 0)
        return true; // 2.1's bare TYPE or ENCODING
    const QByteArray name = segment.first(equals).trimmed().toByteArray().toUpper();
    if (name == "ENCODING" || name == "CHARSET" || name == "VALUE" || name == "PREF")
        return true;
    return typesRead && name == "TYPE";
}

} // namespace

bool isVCardGroup(QByteArrayView group)
{
    return !group.isEmpty() && std::all_of(group.begin(), group.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    });
}

void keepVCardHead(ContactMore& more, const QString& place, const VCardProperty& property, bool typesRead)
{
    if (isVCardGroup(property.group) && keptFor(more.groups, QLatin1Char('='), place).isEmpty())
        more.groups.append(QString::fromLatin1(property.group) + QLatin1Char('=') + place);
    QByteArray parameters;
    for (const QByteArray& segment : property.rawParameters) {
        const QByteArray trimmed = segment.trimmed();
        if (namesQuotedPrintable(trimmed))
            continue;
        // 2.1's bare types, where no field holds them, go out as 3.0 writes types.
        if (!typesRead && !trimmed.contains('=') && !trimmed.isEmpty() && !isEncodingWord(trimmed))
            parameters += ";TYPE=" + trimmed;
        else if (!trimmed.isEmpty() && !isHeldElsewhere(segment, typesRead))
            parameters += ';' + segment;
    }
    if (!isWritableParameters(parameters) || !keptFor(more.parameters, QLatin1Char('\n'), place).isEmpty())
        return;
    const QString text = isValidUtf8(parameters) ? fromUtf8Exactly(parameters) : fromCodePage(parameters);
    more.parameters.append(text + QLatin1Char('\n') + place);
}

QByteArray vCardHead(const ContactMore& more, const QString& place, QByteArrayView name)
{
    // Package data another program may have written: only what a reader splits as it was meant
    // goes into a line.
    const QByteArray group = keptFor(more.groups, QLatin1Char('='), place).toLatin1();
    const QByteArray parameters = keptFor(more.parameters, QLatin1Char('\n'), place).toUtf8();
    return (isVCardGroup(group) ? group + '.' : QByteArray()) + name.toByteArray() +
           (isWritableParameters(parameters) ? parameters : QByteArray());
}

} // namespace nw
