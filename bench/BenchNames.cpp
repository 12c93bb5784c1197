/*
 * Generates reproducible item names from two fixed word lists and a linear congruential generator
 * whose state the caller holds. Each name always takes two draws, stem then qualifier. Callers
 * that share one state therefore get a sequence fixed by the order of their calls.
 */
#include "BenchNames.h"

#include <QStringList>

namespace nw::bench {

namespace {

// The function-local static builds the list once, on first use, and later calls return the same
// list.
const QStringList& nameStems()
{
    static const QStringList stems = {
        QStringLiteral("Meeting notes"),
        QStringLiteral("Project plan for the spring release"),
        QStringLiteral("Café receipts"),
        QStringLiteral("Übersicht der Verträge"),
        QStringLiteral("Recettes de cuisine préférées"),
        QStringLiteral("Contacts – suppliers"),
        QStringLiteral("Reading list"),
        QStringLiteral("Ideas for the garden"),
        QStringLiteral("Tax documents"),
        QStringLiteral("Año nuevo, presupuesto"),
        QStringLiteral("Заметки о поездке"),
        QStringLiteral("Shell snippets"),
        QStringLiteral("Travel checklist"),
        QStringLiteral("会議メモ"),
        QStringLiteral("Invoices paid"),
        QStringLiteral("Birthday calendar"),
    };
    return stems;
}

const QStringList& nameQualifiers()
{
    static const QStringList qualifiers = {
        QStringLiteral("draft"),    QStringLiteral("2019"),   QStringLiteral("archive"), QStringLiteral("à revoir"),
        QStringLiteral("Q3"),       QStringLiteral("old"),    QStringLiteral("final"),   QStringLiteral("für Anna"),
        QStringLiteral("v2"),       QStringLiteral("shared"), QStringLiteral("backup"),  QStringLiteral("todo"),
        QStringLiteral("Mallorca"), QStringLiteral("office"), QStringLiteral("home"),
    };
    return qualifiers;
}

} // namespace

quint32 nextRandom(quint32& state)
{
    // The arithmetic wraps modulo 2^32. Shifting out the low 8 bits keeps the high bits, because
    // the low bits of such a generator repeat with short periods.
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

QString itemName(int serial, quint32& random)
{
    const QString stem = nameStems()[nextRandom(random) % nameStems().size()];
    const QString qualifier = nameQualifiers()[nextRandom(random) % nameQualifiers().size()];
    // For example, "Reading list (old) 7" is 20 characters and is kept as it is.
    QString name = QStringLiteral("%1 (%2) %3").arg(stem, qualifier).arg(serial);
    // Too long: the qualifier is dropped. "Project plan for the spring release (à revoir) 12" (49
    // characters) becomes "Project plan for the spring release 12" (38).
    if (name.size() > 45)
        name = QStringLiteral("%1 %2").arg(stem).arg(serial);
    // Too short: a second qualifier is added. "会議メモ (Q3) 5" (11 characters) becomes "会議メモ (Q3,
    // notes) 5" (18).
    if (name.size() < 15)
        name = QStringLiteral("%1 (%2, %3) %4").arg(stem, qualifier, QStringLiteral("notes")).arg(serial);
    return name;
}

} // namespace nw::bench
