#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace nw {

// Catalog dates (`FDate`) are day numbers: days since 30 December 1899 with the time of day as
// the fraction, in local time. Before that day the whole days count back while the fraction
// still counts forward (-1.25 is 29 December 1899, 06:00), as the format has always had it.
double delphiDateTime(const QDateTime& moment);
// The same for a local date and time of day already taken apart (a scan has them from
// localtime_r for every file, which spares a time zone lookup each).
double delphiDateTime(QDate localDate, int msecsSinceStartOfDay);
// An invalid date-time for a day number that is not finite or lies beyond the years 1–9999.
QDateTime dateTimeFromDelphi(double days);
// The local date and time of day of the day number as they stand, without the time zone lookup a
// QDateTime makes (listings of many thousand entries); a null date where dateTimeFromDelphi
// gives an invalid date-time.
struct LocalDayTime
{
    QDate date;
    QTime time;
};
LocalDayTime localDayTimeFromDelphi(double days);

// The stored text of a day number: general format, up to 15 significant digits, "." as the
// decimal separator whatever the user's locale, so a package reads the same everywhere.
QString fdateText(double days);
// Reads "." and "," as the decimal separator (older writers used the user's own), blanks around
// the number and an exponent; nullopt for anything else, "inf" and "nan" among it.
std::optional<double> fdateFromText(QStringView text);
// The same from the UTF-8 text as the document holds it, without a copy for the usual ASCII one.
std::optional<double> fdateFromText(QByteArrayView utf8);

} // namespace nw
