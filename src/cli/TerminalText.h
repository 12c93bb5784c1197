#pragma once

#include <QString>
#include <QStringView>

namespace nw::cli {

// Texts from a package (item names, member names) end up on a terminal, where a control
// character could move the cursor, retitle the window or worse. Every control character but the
// kept ones is written as \xHH.
QString escapeControlCharacters(const QString& text, QStringView kept = {});

} // namespace nw::cli
