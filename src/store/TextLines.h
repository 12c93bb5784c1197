#pragma once

#include <QString>
#include <QStringList>

namespace nw {

// The lines of a text split at CR LF, CR or LF; the break after the last line adds no empty line,
// and an empty text has no lines.
QStringList textLines(const QString& text);

} // namespace nw
