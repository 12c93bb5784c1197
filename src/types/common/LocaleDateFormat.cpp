#include "LocaleDateFormat.h"

#include "store/StoredDate.h"
#include "types/common/TypedDates.h"

namespace nw {

QString localeDateTimeText(const QDateTime& moment, const QLocale& locale)
{
    return moment.isValid() ? locale.toString(moment, QLocale::ShortFormat) : QString();
}

QDateTime localeDateTimeFromText(const QString& text, const QLocale& locale)
{
    const QString typed = text.simplified();
    if (typed.isEmpty())
        return {};
    const QDateTime stored = storedDateTimeFromText(typed);
    if (stored.isValid())
        return stored;
    // Read as date fields read, so that a two-digit year falls near today, not in the 1900s.
    const TypedDate whole = dateFromTyped(typed, locale);
    if (whole.date.isValid() && whole.problem.isEmpty())
        return QDateTime(whole.date, QTime(0, 0));
    // The date and the time meet at a blank; a date written with words ("14 Mar 2026") holds
    // blanks of its own, so every blank is tried.
    for (qsizetype blank = typed.indexOf(QLatin1Char(' ')); blank >= 0;
         blank = typed.indexOf(QLatin1Char(' '), blank + 1)) {
        const TypedDate date = dateFromTyped(QStringView(typed).left(blank), locale);
        const TypedTime time = timeFromTyped(QStringView(typed).mid(blank + 1), locale);
        if (date.date.isValid() && date.problem.isEmpty() && time.time.isValid() && time.problem.isEmpty())
            return QDateTime(date.date, time.time);
    }
    // Some locales write words into their times.
    return locale.toDateTime(typed, locale.dateTimeFormat(QLocale::ShortFormat));
}

} // namespace nw
