#pragma once

#include <QByteArray>
#include <QString>

namespace nw {

// The RTF a document item stores for the bytes of a file, as the document editor would store it:
// RTF is read and written again, anything else is UTF-8 text (Windows-1252 when it is not valid
// UTF-8) whose lines become paragraphs, in the default font of a new QTextDocument.
// A warning, when one is asked for, says what of the RTF could not be taken (a damaged picture,
// groups left open); empty when all went well.
QByteArray documentRtfOfFile(const QByteArray& bytes, QString* warning = nullptr);

} // namespace nw
