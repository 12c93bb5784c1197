/*
 * Turns a Windows-style date pattern into text by scanning it left to right. Quoted runs are
 * copied without their quotes, and an "a" may start an am/pm marker. A run of one of the letters
 * c, d, m, y, h, n, s, t or z is collapsed into a letter and a count and handed to fieldText.
 * Every other character is copied. Two facts are fixed before the scan: whether the 12-hour clock
 * applies (a marker anywhere in the pattern) and whether the time is afternoon. The only state
 * carried from one run to the next is afterHour, which makes an "m" run right after an "h" run
 * read as minutes.
 */
#include "types/common/WindowsDateFormat.h"

#include <utility>

namespace nw {

namespace {

bool startsWithAt(QStringView pattern, qsizetype at, QLatin1StringView word)
{
    // Compares case-insensitively from `at` to the end of the pattern, so "AM/PM" matches "am/pm";
    // the caller's index is always below the pattern's size.
    return pattern.sliced(at).startsWith(word, Qt::CaseInsensitive);
}

// The 12-hour clock holds for the whole pattern as soon as one of its markers appears.
bool usesTwelveHours(QStringView pattern)
{
    return pattern.contains(QLatin1StringView("am/pm"), Qt::CaseInsensitive) ||
           pattern.contains(QLatin1StringView("a/p"), Qt::CaseInsensitive) ||
           pattern.contains(QLatin1StringView("ampm"), Qt::CaseInsensitive);
}

QString twoDigits(int value)
{
    // Pads to at least two digits and never cuts: 7 gives "07", 123 stays "123".
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// "am" or "pm" in the case of the marker as typed: the first letter sets the first, the letter
// after the "/" the second.
QString marker(QStringView written, bool afternoon, qsizetype slash)
{
    // For "Am/Pm" with the slash at 2, the morning takes first(2) = "Am" and the afternoon takes
    // sliced(3) = "Pm".
    const QStringView chosen = afternoon ? written.sliced(slash + 1) : written.first(slash);
    return chosen.toString();
}

// The text of an "am/pm", "a/p" or "ampm" marker at `at` and the length it takes; an empty
// length when none starts there.
std::pair<QString, qsizetype> markerAt(QStringView pattern, qsizetype at, bool afternoon, const QLocale& locale)
{
    if (startsWithAt(pattern, at, QLatin1StringView("am/pm")))
        return {marker(pattern.sliced(at, 5), afternoon, 2), 5};
    if (startsWithAt(pattern, at, QLatin1StringView("a/p")))
        return {marker(pattern.sliced(at, 3), afternoon, 1), 3};
    if (startsWithAt(pattern, at, QLatin1StringView("ampm")))
        return {afternoon ? locale.pmText() : locale.amText(), 4};
    // A zero length tells the caller to copy the "a" alone as plain text.
    return {QString(), 0};
}

QString dayText(int count, QDate date, const QLocale& locale)
{
    // Counts 1 to 4 give "5", "05", the short day name and the long day name. A count of 5 gives
    // the short date, and any longer run gives the long date.
    switch (count) {
    case 1:
        return QString::number(date.day());
    case 2:
        return twoDigits(date.day());
    case 3:
        return locale.dayName(date.dayOfWeek(), QLocale::ShortFormat);
    case 4:
        return locale.dayName(date.dayOfWeek(), QLocale::LongFormat);
    case 5:
        return locale.toString(date, QLocale::ShortFormat);
    default:
        return locale.toString(date, QLocale::LongFormat);
    }
}

int clockHour(int hour, bool twelveHours)
{
    if (!twelveHours)
        return hour;
    // Maps the 24-hour value onto 1 to 12: 0 gives 12, 12 stays 12, and 13 gives 1.
    return hour % 12 == 0 ? 12 : hour % 12;
}

// The text of a run of `count` letters `lower` (one of "cdmyhnstz"); an "m" right after an hour
// means minutes.
QString fieldText(QChar lower, int count, const QDateTime& when, bool twelveHours, bool afterHour,
                  const QLocale& locale)
{
    const QDate date = when.date();
    const QTime time = when.time();
    // One letter gives the value unpadded and two or more give it zero-padded: at 9 o'clock, "h"
    // gives "9" and "hh" gives "09".
    const auto number = [count](int value) { return count == 1 ? QString::number(value) : twoDigits(value); };
    switch (lower.unicode()) {
    case u'c':
        // The run's length does not matter here, so "cc" gives the same single date-and-time text
        // as "c".
        return locale.toString(date, QLocale::ShortFormat) + QLatin1Char(' ') +
               locale.toString(time, QLocale::LongFormat);
    case u'd':
        return dayText(count, date, locale);
    case u'm':
        // Whether one or two m's mean the month or the minute depends only on whether the previous
        // letter run was an hour. Three m's give the short month name and four or more give the
        // long one.
        if (count <= 2)
            return number(afterHour ? time.minute() : date.month());
        return locale.monthName(date.month(), count == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
    case u'y':
        // "y" and "yy" keep the last two digits (2024 gives "24"), and three or more letters give
        // the whole year.
        return count <= 2 ? twoDigits(date.year() % 100) : QString::number(date.year());
    case u'h':
        return number(clockHour(time.hour(), twelveHours));
    case u'n':
        return number(time.minute());
    case u's':
        return number(time.second());
    case u'z':
        // With 7 ms, "z" and "zz" give "7", while "zzz" or longer pads to "007".
        return count < 3 ? QString::number(time.msec())
                         : QStringLiteral("%1").arg(time.msec(), 3, 10, QLatin1Char('0'));
    case u't':
        // "t" gives the short time, and "tt" or longer gives the long time.
        return locale.toString(time, count == 1 ? QLocale::ShortFormat : QLocale::LongFormat);
    default:
        return QString();
    }
}

} // namespace

QString formatWindowsDateTime(QStringView pattern, const QDateTime& when, const QLocale& locale)
{
    const bool twelveHours = usesTwelveHours(pattern);
    // Afternoon starts at 12:00, so 12:30 takes the pm text and 0:30 the am text.
    const bool afternoon = when.time().hour() >= 12;
    QString out;
    bool afterHour = false; // a following "m" means minutes
    qsizetype i = 0;
    const qsizetype n = pattern.size();
    while (i < n) {
        const QChar c = pattern[i];
        const QChar lower = c.toLower();
        // Text up to the next quote of the same kind is copied without either quote. When there is
        // no closing quote, everything after the opening one is copied to the end. Two quotes in a
        // row copy nothing.
        if (c == u'\'' || c == u'"') {
            const qsizetype close = pattern.indexOf(c, i + 1);
            const qsizetype end = close < 0 ? n : close;
            out += pattern.sliced(i + 1, end - i - 1);
            i = close < 0 ? n : close + 1;
            continue;
        }
        // An "a" that starts none of the three markers is copied as typed.
        if (lower == u'a') {
            const auto [text, length] = markerAt(pattern, i, afternoon, locale);
            out += length ? text : QString(c);
            i += length ? length : 1;
            continue;
        }
        if (!QStringLiteral("cdmyhnstz").contains(lower)) {
            out += c;
            ++i;
            continue;
        }
        qsizetype count = 1;
        // The run is counted without regard to case, so "Dd" is one run of two d's.
        while (i + count < n && pattern[i + count].toLower() == lower)
            ++count;
        i += count;
        out += fieldText(lower, int(count), when, twelveHours, afterHour, locale);
        // Only letter runs set or clear the flag. In "h:mm" the ":" is copied without touching it,
        // so the "mm" still reads as minutes. A "d" run in between would clear the flag.
        afterHour = lower == u'h';
    }
    return out;
}

} // namespace nw
