#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace nw {

// A moment as the user's desktop writes it in lists and texts, the locale's short form
// ("13/12/2026 21:39"); empty for an invalid one. What is stored keeps the format's own form.
QString localeDateTimeText(const QDateTime& moment, const QLocale& locale = QLocale::system());

// What the user typed in place of such a text: a date as date fields take it (TypedDates.h),
// alone (midnight) or with a time of day after a blank, the locale's form exactly, or the stored
// form; invalid for anything else.
QDateTime localeDateTimeFromText(const QString& text, const QLocale& locale = QLocale::system());

} // namespace nw
