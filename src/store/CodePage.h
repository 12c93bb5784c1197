#pragma once

#include <QByteArray>
#include <QString>

namespace nw {

// The 8-bit code page of stored texts and keys is Windows-1252 on every platform, so packages
// move between machines unchanged. Characters it cannot hold become "?" (Qt's own encoder would
// write 0x1A, which no reader expects).
QByteArray toCodePage(QStringView text);
QString fromCodePage(QByteArrayView bytes);

// True when every character of the text survives a round trip through the code page.
bool fitsCodePage(QStringView text);

bool isValidUtf8(QByteArrayView bytes);

// The byte-order mark that tells a UTF-8 member or file from one in the code page.
inline constexpr QByteArrayView utf8Mark("\xEF\xBB\xBF");

// UTF-8 bytes as text, every character kept. QString::fromUtf8 drops a leading mark, which
// would lose a U+FEFF that starts a stored text each time it is read.
QString fromUtf8Exactly(QByteArrayView bytes);

} // namespace nw
