/*
 * Keeps the iCalendar values that the format has no fields for in a KeptBeside store beside each
 * entry node, under fixed keys. readEntryKept runs after the format fields have been decoded and
 * writeEntryKept after they have been written. That order matters because the basis and summary
 * checks compare against those fields. The full rule and "undated" count only while the basis
 * still matches the date fields, and the exact name counts only while it still matches apart from
 * line breaks.
 */
#include "EntryKept.h"

#include "store/KeptBeside.h"

namespace nw {

namespace {

const QString uidKey = QStringLiteral("uid");
const QString sequenceKey = QStringLiteral("sequence");
const QString modifiedKey = QStringLiteral("modified");
const QString zoneKey = QStringLiteral("zone");
const QString ruleKey = QStringLiteral("rule");
const QString undatedKey = QStringLiteral("undated");
const QString basisKey = QStringLiteral("basis");
const QString summaryKey = QStringLiteral("summary");
const QString descriptionKey = QStringLiteral("description");

// The quoted T and Z are literals; the time is always formatted from UTC.
const QString modifiedFormat = QStringLiteral("yyyyMMdd'T'HHmmss'Z'");

// The fields a full rule and "undated" were written with.
QString basisOf(const TCalNodeData& entry)
{
    // Any change to these date, time, all-day or repeat fields changes the joined text. For
    // example, AllDay 1 with repeat fields 0,1,0,0 ends the text in "|1|0,1,0,0".
    return QStringList{
        entry.DateStart,
        entry.TimeStart,
        entry.DateEnd,
        entry.TimeEnd,
        QString::number(entry.AllDay),
        QStringLiteral("%1,%2,%3,%4").arg(entry.RptYear).arg(entry.RptMonth).arg(entry.RptWeek).arg(entry.RptDay)}
        .join(QLatin1Char('|'));
}

// For example, "a\r\nb\r" becomes "a\nb\n" and then, trimmed, "a\nb".
QString withLineFeeds(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text.trimmed();
}

} // namespace

bool sameTextButForBreaks(const QString& a, const QString& b)
{
    return withLineFeeds(a) == withLineFeeds(b);
}

void readEntryKept(pugi::xml_node node, TCalNodeData& entry)
{
    const KeptBeside kept = KeptBeside::readFrom(node);
    // With nothing kept, the entry keeps its defaults and an empty UID.
    if (kept.isEmpty())
        return;
    entry.Uid = kept.value(uidKey);
    entry.Sequence = kept.value(sequenceKey).toInt();
    if (const QString modified = kept.value(modifiedKey); !modified.isEmpty()) {
        // The text is UTC's wall clock: read as such, not converted from the local one.
        entry.LastModified = QDateTime::fromString(modified, modifiedFormat);
        entry.LastModified.setTimeSpec(Qt::UTC);
    }
    entry.Zone = kept.value(zoneKey);
    // A stale basis drops the rule and "undated", so the date fields stand alone.
    if (kept.value(basisKey) == basisOf(entry)) {
        entry.FullRule = kept.value(ruleKey);
        entry.Undated = kept.value(undatedKey) == QLatin1String("1");
    }
    const QString summary = kept.value(summaryKey);
    // The exact name replaces the decoded one only while both say the same apart from line breaks.
    if (!summary.isEmpty() && sameTextButForBreaks(summary, entry.Name))
        entry.Name = summary;
    entry.PlainDescription = kept.value(descriptionKey);
}

void writeEntryKept(pugi::xml_node node, const TCalNodeData& entry, const QString& storedName)
{
    // This starts from what the node already keeps, so only these keys are set.
    KeptBeside kept = KeptBeside::readFrom(node);
    kept.set(uidKey, entry.Uid);
    // Default values are set as empty texts: for example, Sequence 0 and an invalid LastModified.
    kept.set(sequenceKey, entry.Sequence != 0 ? QString::number(entry.Sequence) : QString());
    kept.set(modifiedKey,
             entry.LastModified.isValid() ? entry.LastModified.toUTC().toString(modifiedFormat) : QString());
    kept.set(zoneKey, entry.Zone);
    kept.set(ruleKey, entry.FullRule);
    kept.set(undatedKey, entry.Undated ? QStringLiteral("1") : QString());
    // The basis is written only when a rule or "undated" depends on it.
    kept.set(basisKey, entry.hasFullRule() || entry.Undated ? basisOf(entry) : QString());
    kept.set(summaryKey, storedName != entry.Name ? entry.Name : QString());
    kept.set(descriptionKey, entry.PlainDescription);
    kept.writeTo(node);
}

} // namespace nw
