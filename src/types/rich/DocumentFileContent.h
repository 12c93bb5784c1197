#pragma once

#include <QByteArray>

namespace nw {

// The RTF a document item stores for the bytes of a file, as the document editor would store it:
// RTF is read and written again, anything else is UTF-8 text (Windows-1252 when it is not valid
// UTF-8) whose lines become paragraphs, in the default font of a new QTextDocument.
QByteArray documentRtfOfFile(const QByteArray& bytes);

} // namespace nw
