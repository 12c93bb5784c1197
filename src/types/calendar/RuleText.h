#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

namespace nw {

// A full repeat rule (TCalNodeData::FullRule) in words, as the entry dialog shows it: "Every
// Monday and Wednesday until Tuesday, 1 June 2027, except 3 dates". Day and month names and dates
// are in the locale's form; rule parts that have no words here are added as written.
QString describeRule(const QString& rule, const QLocale& locale = QLocale());

// The rule's RRULE values as written ("FREQ=WEEKLY;BYDAY=MO,WE"), several joined by " | "; empty
// when it has none (a repeat of RDATEs or overrides only).
QString ruleText(const QString& rule);

// The texts the rule's moved occurrences have of their own (titles, locations, descriptions),
// which a search finds as the entry's.
QStringList occurrenceTexts(const QString& rule);

} // namespace nw
