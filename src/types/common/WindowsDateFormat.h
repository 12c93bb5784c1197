#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringView>

namespace nw {

// Formats a date and time with a pattern in the Windows program's form, as sheets keep them
// ("d-mmm-yyyy", "h:nn am/pm"). The pattern stays as stored; only what is shown is translated.
//
// Letters are read in any case: d, dd (day), ddd, dddd (day name), ddddd, dddddd (the locale's
// short and long date); m, mm (month, or minutes right after an hour), mmm, mmmm (month name);
// yy, yyyy (year); h, hh (hour); n, nn (minutes); s, ss (seconds); z, zzz (milliseconds); t, tt
// (the locale's short and long time); c (short date and long time); am/pm and a/p (written in
// the case they are typed in) and ampm (the locale's texts) switch hours to the 12-hour clock.
// Text in single or double quotes and every other character is copied as it stands.
QString formatWindowsDateTime(QStringView pattern, const QDateTime& when, const QLocale& locale = QLocale::system());

} // namespace nw
