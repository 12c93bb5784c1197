#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace nw {

// A moment as the user's desktop writes it in lists and texts, the locale's short form
// ("13/12/2026 21:39"); empty for an invalid one. What is stored keeps the format's own form.
QString localeDateTimeText(const QDateTime& moment, const QLocale& locale = QLocale::system());

} // namespace nw
