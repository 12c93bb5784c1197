#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace nw {

// Comma text, the rows of values that CSV files, the clipboard and older programs' lists use:
// values joined by ","; a value holding a control character, a blank, a double quote or a comma
// is quoted with inner quotes doubled; a row of one empty value is "".
QString commaText(const QStringList& values);

// Reading skips leading blanks and control characters; a value is a quoted text ("" inside for
// ") or a run of characters other than blanks, control characters and ","; after a value the
// blanks and one "," with the blanks after it are skipped. A trailing "," adds an empty value;
// an empty line has none.
QStringList splitCommaText(QStringView line);

} // namespace nw
