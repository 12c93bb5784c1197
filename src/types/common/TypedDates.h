#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QTime>

namespace nw {

// Dates and times as users type them into a field, read the way desktop programs read them: in
// the order of the locale's short date format ("14/03/1985" in Britain, "3/14/85" in the United
// States), with any separators (/ . - blank) or none ("140385"), a year of two digits taken within
// 80 years back and 19 ahead of today, ISO dates ("1985-03-14") in every locale, and month names
// of the locale or English, whole or cut ("14 Mar 1985", "March 14, 1985", "Thursday, 14 March
// 1985"; the weekday is not checked). A day and month alone fall in today's year.
//
// What was read, or why nothing could be: `problem` is one clause for a message ("there is no
// month 14", "February 1985 has no day 30") and empty when the text read; an empty text reads
// as an empty value without a problem.
struct TypedDate
{
    QDate date;
    QString problem;
};
TypedDate dateFromTyped(QStringView text, const QLocale& locale, const QDate& today = QDate::currentDate());

// Times of day: "9:30", "09.30.15", "930", "2130", "9 pm", "9:30 PM", the locale's AM and PM
// texts as well; seconds are optional.
struct TypedTime
{
    QTime time;
    QString problem;
};
TypedTime timeFromTyped(QStringView text, const QLocale& locale);

// The locale's long time format without its time zone, which a time of day in a field has not
// ("h:mm:ss AP"); for a span of hours, also without AM and PM, on a 24-hour clock ("H:mm:ss").
QString timeFormatWithoutZone(const QLocale& locale, bool spanOfHours = false);

// The locale's short date format with a four-digit year, as an example for the user.
QString shortDateFormatWithFullYear(const QLocale& locale);

} // namespace nw
