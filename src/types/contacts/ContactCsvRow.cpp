/*
 * Reads address-book CSV rows by column name: each name is reduced to a key, the header maps each
 * key to the first position that has it, and a row looks its fields up through that map. A CsvRow
 * keeps references to its header and fields, so both must outlive it.
 */
#include "ContactCsvRow.h"

namespace nw {

QString csvColumnKey(QStringView name)
{
    QString key;
    key.reserve(name.size());
    for (const QChar c : name) {
        if (!c.isSpace() && c != u'-' && c != u'_' && c != u'.')
            key.append(c);
    }
    return key.toCaseFolded();
}

CsvHeader::CsvHeader(const QStringList& names) : names_(names)
{
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString key = csvColumnKey(names[i]);
        if (!key.isEmpty() && !index_.contains(key))
            index_.insert(key, i);
    }
}

qsizetype CsvHeader::position(const char* name) const
{
    // Literal lookups are cached by pointer, not by text: two pointers to equal text each get
    // their own entry, and a miss (-1) is cached as well.
    const auto known = literals_.constFind(name);
    if (known != literals_.constEnd())
        return *known;
    const qsizetype found = position(QStringView(QString::fromLatin1(name)));
    literals_.insert(name, found);
    return found;
}

QString CsvRow::firstValue(std::span<const char* const> names) const
{
    for (const char* name : names) {
        QString value = this->value(name);
        if (!value.isEmpty())
            return value;
    }
    return {};
}

QStringList CsvRow::values(std::span<const char* const> names) const
{
    QStringList found;
    QList<qsizetype> taken; // two names of one column give its value once
    for (const char* name : names) {
        const qsizetype at = header_.position(name);
        if (at < 0 || taken.contains(at))
            continue;
        taken << at;
        const QString& value = fields_.value(at);
        if (!value.isEmpty())
            found << value;
    }
    return found;
}

} // namespace nw
