#include "types/common/WindowsDateFormat.h"

namespace nw {

namespace {

bool startsWithAt(QStringView pattern, qsizetype at, QLatin1StringView word)
{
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
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// "am" or "pm" in the case of the marker as typed: the first letter sets the first, the letter
// after the "/" the second.
QString marker(QStringView written, bool afternoon, qsizetype slash)
{
    const QStringView chosen = afternoon ? written.sliced(slash + 1) : written.first(slash);
    return chosen.toString();
}

} // namespace

QString formatWindowsDateTime(QStringView pattern, const QDateTime& when, const QLocale& locale)
{
    const QDate date = when.date();
    const QTime time = when.time();
    const bool twelveHours = usesTwelveHours(pattern);
    const bool afternoon = time.hour() >= 12;
    QString out;
    bool afterHour = false; // a following "m" means minutes
    qsizetype i = 0;
    const qsizetype n = pattern.size();
    while (i < n) {
        const QChar c = pattern[i];
        const QChar lower = c.toLower();
        if (c == u'\'' || c == u'"') {
            const qsizetype close = pattern.indexOf(c, i + 1);
            const qsizetype end = close < 0 ? n : close;
            out += pattern.sliced(i + 1, end - i - 1);
            i = close < 0 ? n : close + 1;
            continue;
        }
        if (lower == u'a') {
            if (startsWithAt(pattern, i, QLatin1StringView("am/pm"))) {
                out += marker(pattern.sliced(i, 5), afternoon, 2);
                i += 5;
                continue;
            }
            if (startsWithAt(pattern, i, QLatin1StringView("a/p"))) {
                out += marker(pattern.sliced(i, 3), afternoon, 1);
                i += 3;
                continue;
            }
            if (startsWithAt(pattern, i, QLatin1StringView("ampm"))) {
                out += afternoon ? locale.pmText() : locale.amText();
                i += 4;
                continue;
            }
            out += c;
            ++i;
            continue;
        }
        if (!QStringLiteral("cdmyhnstz").contains(lower)) {
            out += c;
            ++i;
            continue;
        }
        qsizetype count = 1;
        while (i + count < n && pattern[i + count].toLower() == lower)
            ++count;
        i += count;
        bool hour = false;
        switch (lower.unicode()) {
        case u'c':
            out += locale.toString(date, QLocale::ShortFormat);
            out += QLatin1Char(' ');
            out += locale.toString(time, QLocale::LongFormat);
            break;
        case u'd':
            if (count == 1)
                out += QString::number(date.day());
            else if (count == 2)
                out += twoDigits(date.day());
            else if (count == 3)
                out += locale.dayName(date.dayOfWeek(), QLocale::ShortFormat);
            else if (count == 4)
                out += locale.dayName(date.dayOfWeek(), QLocale::LongFormat);
            else if (count == 5)
                out += locale.toString(date, QLocale::ShortFormat);
            else
                out += locale.toString(date, QLocale::LongFormat);
            break;
        case u'm':
            if (count <= 2) {
                const int value = afterHour ? time.minute() : date.month();
                out += count == 1 ? QString::number(value) : twoDigits(value);
            } else {
                out += locale.monthName(date.month(), count == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
            }
            break;
        case u'y':
            out += count <= 2 ? twoDigits(date.year() % 100) : QString::number(date.year());
            break;
        case u'h': {
            int value = time.hour();
            if (twelveHours) {
                value %= 12;
                if (value == 0)
                    value = 12;
            }
            out += count == 1 ? QString::number(value) : twoDigits(value);
            hour = true;
            break;
        }
        case u'n':
            out += count == 1 ? QString::number(time.minute()) : twoDigits(time.minute());
            break;
        case u's':
            out += count == 1 ? QString::number(time.second()) : twoDigits(time.second());
            break;
        case u'z':
            out += count < 3 ? QString::number(time.msec())
                             : QStringLiteral("%1").arg(time.msec(), 3, 10, QLatin1Char('0'));
            break;
        case u't':
            out += locale.toString(time, count == 1 ? QLocale::ShortFormat : QLocale::LongFormat);
            break;
        default:
            break;
        }
        afterHour = hour;
    }
    return out;
}

} // namespace nw
