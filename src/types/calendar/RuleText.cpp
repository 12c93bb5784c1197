/*
 * Turns a repeat rule into English words for display, working from the RuleShape that
 * icallib::ruleShape reads from the rule. describeRule builds the sentence in a fixed order. First
 * comes the frequency with its days and months, then any unread parts in brackets. A count or an
 * until date follows, and last come the counts of extra dates, exceptions and moved occurrences.
 * Small helpers make lists, ordinals and day numbers; weekday and month names come from the
 * locale, while the connecting words are always English. ruleText and occurrenceTexts pass other
 * readings of the same rule through.
 */
#include "RuleText.h"

#include "ICalendarLib.h"

#include <QStringList>

#include <algorithm>

namespace nw {

namespace {

// "A", "A and B", "A, B and C".
QString listed(const QStringList& items)
{
    // An empty list gives an empty string through value(0).
    if (items.size() <= 1)
        return items.value(0);
    return QStringList(items.mid(0, items.size() - 1)).join(QStringLiteral(", ")) + QStringLiteral(" and ") +
           items.last();
}

QString ordinal(int position)
{
    // Positions 1 to 5 get words and -1 is "last". -2 to -5 become, for example, "second last".
    // Any other value falls to the numeric form, so 6 gives "6th" and -6 gives "-6th".
    static const char* words[] = {"first", "second", "third", "fourth", "fifth"};
    if (position >= 1 && position <= 5)
        return QString::fromLatin1(words[position - 1]);
    if (position == -1)
        return QStringLiteral("last");
    if (position <= -2 && position >= -5)
        return ordinal(-position) + QStringLiteral(" last");
    return QStringLiteral("%1th").arg(position);
}

QString dayOfMonth(int day)
{
    // -1 is "last day" and -3 is "third last day".
    if (day < 0)
        return day == -1 ? QStringLiteral("last day") : ordinal(day) + QStringLiteral(" day");
    // The last two digits decide 11 to 13, so 12 gives "12th", 22 gives "22nd" and 112 gives
    // "112th".
    const int lastTwo = day % 100;
    const char* suffix = lastTwo >= 11 && lastTwo <= 13 ? "th"
                         : day % 10 == 1                ? "st"
                         : day % 10 == 2                ? "nd"
                         : day % 10 == 3                ? "rd"
                                                        : "th";
    return QString::number(day) + QString::fromLatin1(suffix);
}

// Each pair holds a position and a Qt day number, 1 for Monday through 7 for Sunday. The match
// below ignores positions and order, so Monday to Friday read as "weekday" and Saturday plus
// Sunday as "weekend day". Any repeated day prevents that match. Otherwise the days are named in
// the given order, for example (-1, 5) gives "last Friday".
QString weekdays(const QList<std::pair<int, int>>& days, const QLocale& locale)
{
    QList<int> plain;
    for (const auto& [position, day] : days)
        plain << day;
    std::sort(plain.begin(), plain.end());
    if (plain == QList<int>{1, 2, 3, 4, 5})
        return QStringLiteral("weekday");
    if (plain == QList<int>{6, 7})
        return QStringLiteral("weekend day");
    QStringList names;
    for (const auto& [position, day] : days) {
        const QString name = locale.dayName(day, QLocale::LongFormat);
        names << (position == 0 ? name : QStringLiteral("%1 %2").arg(ordinal(position), name));
    }
    return listed(names);
}

// " on the 1st and 15th", " on the last Friday", " on the last weekday": the days within a month
// or year.
QString daysPart(const icallib::RuleShape& shape, const QLocale& locale)
{
    QStringList setPositions;
    for (const int position : shape.bySetPos)
        setPositions << ordinal(position);
    // Month days take precedence over weekdays. BYSETPOS is only worded together with BYDAY, so
    // set position -1 over Monday to Friday gives " on the last weekday".
    if (!shape.byMonthDay.isEmpty()) {
        QStringList days;
        for (const int day : shape.byMonthDay)
            days << dayOfMonth(day);
        return QStringLiteral(" on the %1").arg(listed(days));
    }
    if (shape.byDay.isEmpty())
        return {};
    if (!setPositions.isEmpty())
        return QStringLiteral(" on the %1 %2").arg(listed(setPositions), weekdays(shape.byDay, locale));
    // "on the" is used only when every day carries a position. A mix of positioned and plain days
    // is worded with "every".
    const bool ordinals =
        std::all_of(shape.byDay.begin(), shape.byDay.end(), [](const auto& day) { return day.first != 0; });
    return (ordinals ? QStringLiteral(" on the %1") : QStringLiteral(" on every %1"))
        .arg(weekdays(shape.byDay, locale));
}

QString monthsPart(const icallib::RuleShape& shape, const QLocale& locale)
{
    QStringList months;
    for (const int month : shape.byMonth)
        months << locale.monthName(month, QLocale::LongFormat);
    return months.isEmpty() ? QString() : QStringLiteral(" in %1").arg(listed(months));
}

QString every(int interval, const char* one, const char* many)
{
    // An interval of 0 or 1 reads as a single unit.
    return interval <= 1 ? QStringLiteral("Every %1").arg(QLatin1String(one))
                         : QStringLiteral("Every %1 %2").arg(interval).arg(QLatin1String(many));
}

QString frequencyPart(const icallib::RuleShape& shape, const QLocale& locale)
{
    const QString& frequency = shape.frequency;
    const int interval = shape.interval;
    if (frequency == QLatin1String("WEEKLY")) {
        if (shape.byDay.isEmpty())
            return every(interval, "week", "weeks");
        // Weekly day lists use weekdays() as well, so positions given here are still worded.
        if (interval <= 1)
            return QStringLiteral("Every %1").arg(weekdays(shape.byDay, locale));
        return QStringLiteral("Every %1 weeks on %2").arg(interval).arg(weekdays(shape.byDay, locale));
    }
    if (frequency == QLatin1String("MONTHLY"))
        return every(interval, "month", "months") + daysPart(shape, locale) + monthsPart(shape, locale);
    if (frequency == QLatin1String("YEARLY")) {
        const QString days = daysPart(shape, locale);
        // A yearly rule with neither days nor months is named by the start date's day and month,
        // for example "Every year on 14 March".
        if (days.isEmpty() && shape.byMonth.isEmpty())
            return every(interval, "year", "years") +
                   QStringLiteral(" on %1").arg(locale.toString(shape.start.date(), QStringLiteral("d MMMM")));
        return every(interval, "year", "years") + days + monthsPart(shape, locale);
    }
    if (frequency == QLatin1String("DAILY"))
        return every(interval, "day", "days") + monthsPart(shape, locale);
    if (frequency == QLatin1String("HOURLY"))
        return every(interval, "hour", "hours");
    if (frequency == QLatin1String("MINUTELY"))
        return every(interval, "minute", "minutes");
    if (frequency == QLatin1String("SECONDLY"))
        return every(interval, "second", "seconds");
    // An unknown or empty frequency reads as "Once".
    return QStringLiteral("Once");
}

QString counted(int count, const char* one, const char* many)
{
    return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? one : many));
}

} // namespace

QString describeRule(const QString& rule, const QLocale& locale)
{
    const std::optional<icallib::RuleShape> shape = icallib::ruleShape(rule);
    if (!shape)
        return QStringLiteral("A repeat that cannot be read");
    QString words = frequencyPart(*shape, locale);
    if (!shape->otherParts.isEmpty())
        words += QStringLiteral(" (%1)").arg(shape->otherParts);
    // When a count is set, the until date is left out.
    if (shape->count > 0)
        words += QStringLiteral(", %1").arg(counted(shape->count, "time", "times"));
    else if (shape->until.isValid())
        words += QStringLiteral(" until %1").arg(locale.toString(shape->until, QLocale::LongFormat));
    if (shape->extraDates > 0)
        words += QStringLiteral(", and on %1").arg(counted(shape->extraDates, "more date", "more dates"));
    if (shape->exceptions > 0)
        words += QStringLiteral(", except %1").arg(counted(shape->exceptions, "date", "dates"));
    if (shape->moved > 0)
        words += QStringLiteral(", %1 moved").arg(counted(shape->moved, "occurrence", "occurrences"));
    return words;
}

QString ruleText(const QString& rule)
{
    const std::optional<icallib::RuleShape> shape = icallib::ruleShape(rule);
    return shape ? shape->text : QString();
}

QStringList occurrenceTexts(const QString& rule)
{
    // An empty rule gives an empty list without calling into icallib.
    return rule.isEmpty() ? QStringList() : icallib::overrideTexts(rule);
}

} // namespace nw
