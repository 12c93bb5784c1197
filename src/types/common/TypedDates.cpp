/*
 * Reads dates and times as users type them. Text is split into runs of digits and runs of letters,
 * and every other character acts as a separator. Words are matched against month and weekday names
 * of the locale and of QLocale::c(). Numbers become day, month and year by the locale's short date
 * order, by ISO order when the first has four digits, or by cutting a single run of six or eight
 * digits. Times drop an AM or PM mark first, then read up to three numbers or one run of 3 to 6
 * digits, and two helpers derive display formats from the locale's own.
 */
#include "TypedDates.h"

#include <algorithm>
#include <array>
#include <climits>
#include <optional>
#include <vector>

namespace nw {

namespace {

// A run of digits with its length, kept so that "03" and "3", or "85" and "1985", can be told
// apart later.
struct Number
{
    int value = 0;
    qsizetype digits = 0;
};

struct Tokens
{
    std::vector<Number> numbers;
    QStringList words;
};

Tokens tokensOf(QStringView text)
{
    Tokens tokens;
    qsizetype at = 0;
    while (at < text.size()) {
        qsizetype end = at;
        if (text[at].isDigit()) {
            while (end < text.size() && text[end].isDigit())
                ++end;
            const QStringView digits = text.mid(at, end - at);
            // More digits than any date or time holds read as too large a number.
            tokens.numbers.push_back({digits.size() > 8 ? INT_MAX : digits.toInt(), digits.size()});
        } else if (text[at].isLetter()) {
            while (end < text.size() && text[end].isLetter())
                ++end;
            tokens.words << text.mid(at, end - at).toString();
        } else {
            // Any other character, a blank or punctuation, only separates tokens and is dropped.
            end = at + 1;
        }
        at = end;
    }
    return tokens;
}

bool namesWord(const QString& name, const QString& word)
{
    // A name matches in full or cut to three letters or more ("Sept", "Mar"); abbreviations
    // with a full stop ("Dec.") lose it in the tokens.
    QString plain = name;
    plain.remove(QLatin1Char('.'));
    // A word of one or two letters must equal the whole name, so "Ma" matches neither March nor
    // May.
    return word.size() >= 3 ? plain.startsWith(word, Qt::CaseInsensitive)
                            : plain.compare(word, Qt::CaseInsensitive) == 0;
}

std::optional<int> monthOf(const QString& word, const QLocale& locale)
{
    // The user's locale is tried before QLocale::c(), so English names work in every locale; the
    // first month that matches, in month order, wins.
    for (const QLocale& each : {locale, QLocale::c()}) {
        for (int month = 1; month <= 12; ++month) {
            // Both the in-date and the standalone forms are tried, because some languages inflect
            // a month's name inside a date.
            for (const QLocale::FormatType form : {QLocale::LongFormat, QLocale::ShortFormat}) {
                if (namesWord(each.monthName(month, form), word) ||
                    namesWord(each.standaloneMonthName(month, form), word))
                    return month;
            }
        }
    }
    return std::nullopt;
}

// Used only to let a weekday word pass without being taken for a month.
bool isDayName(const QString& word, const QLocale& locale)
{
    for (const QLocale& each : {locale, QLocale::c()}) {
        for (int day = 1; day <= 7; ++day) {
            if (namesWord(each.dayName(day, QLocale::LongFormat), word) ||
                namesWord(each.dayName(day, QLocale::ShortFormat), word))
                return true;
        }
    }
    return false;
}

// 'd', 'M' and 'y' in the order of the locale's short date format.
QString fieldOrder(const QLocale& locale)
{
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    std::array<std::pair<qsizetype, QChar>, 3> fields{{{format.indexOf(QLatin1Char('d')), QLatin1Char('d')},
                                                       {format.indexOf(QLatin1Char('M')), QLatin1Char('M')},
                                                       {format.indexOf(QLatin1Char('y')), QLatin1Char('y')}}};
    // A format lacking any of d, M or y falls back to day, month, year.
    if (std::any_of(fields.begin(), fields.end(), [](const auto& field) { return field.first < 0; }))
        return QStringLiteral("dMy");
    // Pairs sort by position: "M/d/yy" puts M at 0, d at 2 and y at 4, giving "Mdy".
    std::sort(fields.begin(), fields.end());
    return QString(fields[0].second) + fields[1].second + fields[2].second;
}

int fullYear(const Number& year, const QDate& today)
{
    // Years of one, three or more digits are taken as written: "5" is year 5 and "985" year 985.
    if (year.digits != 2)
        return year.value;
    // Within 80 years back and 19 ahead: "85" is 1985 and "30" 2030 in 2026.
    const int earliest = today.year() - 80;
    // Example in 2026: earliest is 1946, and its century start is 1900. "85" gives 1985, which is
    // kept. "30" gives 1930, below 1946, so it becomes 2030. "45" becomes 2045, nineteen years
    // ahead.
    int full = earliest - earliest % 100 + year.value;
    if (full < earliest)
        full += 100;
    return full;
}

// hasYear false means only a day and a month were typed, and today's year stands in.
struct Fields
{
    Number day, month, year;
    bool hasYear = true;
};

// Numbers only: by the locale's order, ISO when the first has four digits, or one run of digits.
std::optional<Fields> numericFields(const std::vector<Number>& numbers, const QString& order)
{
    std::vector<Number> parts = numbers;
    // With order "dMy", "140385" cuts into 14, 03, 85, and "14031985" into 14, 03, 1985.
    if (parts.size() == 1 && (parts[0].digits == 6 || parts[0].digits == 8)) {
        // "140385", "14031985", "19850314": two digits each, four for the year.
        const QString digits = QString::number(parts[0].value).rightJustified(int(parts[0].digits), QLatin1Char('0'));
        const int yearDigits = parts[0].digits == 8 ? 4 : 2;
        parts.clear();
        qsizetype at = 0;
        for (const QChar field : order) {
            const int length = field == QLatin1Char('y') ? yearDigits : 2;
            parts.push_back({digits.mid(at, length).toInt(), length});
            at += length;
        }
    }
    Fields fields;
    QString used = order;
    // Four digits first means ISO order in every locale: "1985-03-14" gives year 1985, month 3,
    // day 14.
    if (parts.size() == 3 && parts[0].digits == 4)
        used = QStringLiteral("yMd");
    else if (parts.size() == 2)
        used = QString(order).remove(QLatin1Char('y'));
    else if (parts.size() != 3)
        return std::nullopt;
    fields.hasYear = parts.size() == 3;
    for (qsizetype at = 0; at < used.size(); ++at) {
        Number& field = used[at] == QLatin1Char('d')   ? fields.day
                        : used[at] == QLatin1Char('M') ? fields.month
                                                       : fields.year;
        field = parts[size_t(at)];
    }
    return fields;
}

// A month named in words: the numbers are the day and the year, the year being the one of four
// digits (or more than 31), else the one the locale puts last.
std::optional<Fields> namedMonthFields(const std::vector<Number>& numbers, int month, const QString& order)
{
    Fields fields;
    fields.month = {month, 2};
    // With a named month, a single number is the day, and the year is today's.
    if (numbers.size() == 1) {
        fields.day = numbers[0];
        fields.hasYear = false;
        return fields;
    }
    if (numbers.size() != 2)
        return std::nullopt;
    // "March 14, 1985" puts the year second because 1985 has four digits. "14 Mar 85" in a "dMy"
    // locale also puts the year second, since y is not first in the order.
    const bool firstIsYear = numbers[0].digits >= 3 || numbers[0].value > 31 ||
                             (numbers[1].digits < 3 && order.indexOf(QLatin1Char('y')) == 0);
    fields.year = numbers[firstIsYear ? 0 : 1];
    fields.day = numbers[firstIsYear ? 1 : 0];
    return fields;
}

} // namespace

TypedDate dateFromTyped(QStringView text, const QLocale& locale, const QDate& today)
{
    const QStringView typed = text.trimmed();
    if (typed.isEmpty())
        return {};
    const Tokens tokens = tokensOf(typed);
    std::optional<int> namedMonth;
    for (const QString& word : tokens.words) {
        // Only the first month word counts; a second one must pass as a weekday or is reported as
        // not a month.
        if (const std::optional<int> month = monthOf(word, locale); month && !namedMonth)
            namedMonth = month;
        else if (!isDayName(word, locale))
            return {QDate(), QStringLiteral("\"%1\" is not a month").arg(word)};
    }
    const QString order = fieldOrder(locale);
    const std::optional<Fields> fields =
        namedMonth ? namedMonthFields(tokens.numbers, *namedMonth, order) : numericFields(tokens.numbers, order);
    if (!fields)
        return {QDate(), QStringLiteral("it does not hold a day, a month and a year")};
    // Without a year the date falls in today's year: "14 Mar" typed in 2026 is 14 March 2026.
    const int year = fields->hasYear ? fullYear(fields->year, today) : today.year();
    // This refuses year 0 from "0000" and INT_MAX from an overlong run of digits.
    if (year < 1 || year > 9999)
        return {QDate(), QStringLiteral("there is no year %1").arg(year)};
    const int month = fields->month.value;
    if (month < 1 || month > 12)
        return {QDate(), QStringLiteral("there is no month %1").arg(month)};
    // The day has not been range-checked before this point; QDate refuses one the month lacks,
    // such as 30 February.
    const QDate date(year, month, fields->day.value);
    if (!date.isValid()) {
        // The month is named in English through QLocale::c(), whatever the user's locale.
        const QString monthYear = QLocale::c().toString(QDate(year, month, 1), QStringLiteral("MMMM yyyy"));
        return {QDate(), QStringLiteral("%1 has no day %2").arg(monthYear).arg(fields->day.value)};
    }
    return {date, QString()};
}

namespace {

// AM or PM, from the locale's texts or the usual letters, taken out of the text.
std::optional<bool> takeHalfOfDay(QString& text, const QLocale& locale)
{
    // Longer marks are tried before the single letters they contain; marks the locale leaves empty
    // are skipped.
    const std::pair<QString, bool> marks[] = {
        {locale.amText(), false},       {locale.pmText(), true},       {QStringLiteral("a.m."), false},
        {QStringLiteral("p.m."), true}, {QStringLiteral("am"), false}, {QStringLiteral("pm"), true},
        {QStringLiteral("a"), false},   {QStringLiteral("p"), true},
    };
    const QString trimmed = text.trimmed();
    for (const auto& [mark, afternoon] : marks) {
        if (mark.isEmpty())
            continue;
        // A mark may stand after the time or before it; only the first one found is taken off.
        if (trimmed.endsWith(mark, Qt::CaseInsensitive)) {
            text = trimmed.left(trimmed.size() - mark.size());
            return afternoon;
        }
        if (trimmed.startsWith(mark, Qt::CaseInsensitive)) {
            text = trimmed.mid(mark.size());
            return afternoon;
        }
    }
    return std::nullopt;
}

} // namespace

TypedTime timeFromTyped(QStringView text, const QLocale& locale)
{
    QString typed = text.trimmed().toString();
    if (typed.isEmpty())
        return {};
    const std::optional<bool> afternoon = takeHalfOfDay(typed, locale);
    const Tokens tokens = tokensOf(typed);
    // Letters left after the mark is removed mean the text is no time: "9 xm" fails on "xm".
    if (!tokens.words.isEmpty())
        return {QTime(), QStringLiteral("\"%1\" is not part of a time").arg(tokens.words.front())};
    std::vector<int> parts;
    if (tokens.numbers.size() == 1 && tokens.numbers[0].digits > 2) {
        // "930", "2130", "213015": the last two digits each are minutes and seconds.
        const Number& run = tokens.numbers[0];
        if (run.digits > 6)
            return {QTime(), QStringLiteral("it has too many digits for a time")};
        const QString digits = QString::number(run.value).rightJustified(int(run.digits), QLatin1Char('0'));
        // An odd count gives a one-digit hour: "930" is 9:30 and "93015" 9:30:15, while "2130" is
        // 21:30 and "213015" 21:30:15.
        const qsizetype hourDigits = digits.size() % 2 == 0 ? 2 : 1;
        parts.push_back(digits.left(hourDigits).toInt());
        for (qsizetype at = hourDigits; at < digits.size(); at += 2)
            parts.push_back(digits.mid(at, 2).toInt());
    } else {
        for (const Number& number : tokens.numbers)
            parts.push_back(number.value);
    }
    if (parts.empty() || parts.size() > 3)
        return {QTime(), QStringLiteral("it does not hold hours and minutes")};
    // Missing minutes and seconds count as zero, so "9 pm" becomes 21:00:00.
    parts.resize(3, 0);
    int hour = parts[0];
    if (afternoon) {
        if (hour < 1 || hour > 12)
            return {
                QTime(),
                QStringLiteral("there is no hour %1 %2").arg(hour).arg(*afternoon ? locale.pmText() : locale.amText())};
        // 12 AM becomes 0 because 12 % 12 = 0; 12 PM is 0 + 12 = 12, and 9 PM is 9 + 12 = 21.
        hour = hour % 12 + (*afternoon ? 12 : 0);
    }
    if (hour > 23)
        return {QTime(), QStringLiteral("there is no hour %1").arg(hour)};
    if (parts[1] > 59 || parts[2] > 59)
        return {QTime(), QStringLiteral("minutes and seconds go up to 59")};
    return {QTime(hour, parts[1], parts[2]), QString()};
}

QString timeFormatWithoutZone(const QLocale& locale, bool spanOfHours)
{
    QString format;
    bool quoted = false;
    for (const QChar character : locale.timeFormat(QLocale::LongFormat)) {
        // Text in single quotes is literal and kept whole, quote marks included; nothing inside is
        // dropped or changed.
        if (character == QLatin1Char('\''))
            quoted = !quoted;
        const QChar lower = character.toLower();
        // 't' is the time zone. For a span, 'a', 'A', 'p' and 'P' go too, and 'h' becomes 'H' so
        // hours run from 0 to 23: "h:mm:ss AP t" ends up "H:mm:ss".
        if (!quoted && (character == QLatin1Char('t') || (spanOfHours && (lower == u'a' || lower == u'p'))))
            continue;
        format += !quoted && spanOfHours && character == QLatin1Char('h') ? QLatin1Char('H') : character;
    }
    // This removes brackets left empty around a dropped zone, and any blanks left at either end.
    return format.remove(QLatin1String("[]")).remove(QLatin1String("()")).trimmed();
}

QString shortDateFormatWithFullYear(const QLocale& locale)
{
    QString format = locale.dateFormat(QLocale::ShortFormat);
    const qsizetype at = format.indexOf(QLatin1Char('y'));
    if (at < 0)
        return format;
    qsizetype end = at;
    while (end < format.size() && format[end] == QLatin1Char('y'))
        ++end;
    // Only the first run of y is widened: "dd/MM/yy" becomes "dd/MM/yyyy", and a format without y
    // comes back unchanged.
    return format.replace(at, end - at, QStringLiteral("yyyy"));
}

} // namespace nw
