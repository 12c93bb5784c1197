#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

class QTextDocument;

namespace nw {

// The document's lines: paragraphs, and soft line breaks within them, each a line of its own.
QStringList documentLines(const QTextDocument& document);

// "Export Txt": every line followed by CR LF, as 8-bit text.
QByteArray textExport(const QTextDocument& document);

// "Export Html": the five header lines (the title escaped), the document's body, the two footer
// lines. Every character beyond ASCII is written as &#N;, so the file reads the same whatever
// encoding a browser assumes.
QByteArray htmlExport(const QTextDocument& document, const QString& title);

// "Export Bmp": the document drawn from its first character on white, at the given size, laid
// out as wide as the image.
QImage bitmapExport(const QTextDocument& document, const QSize& size);

} // namespace nw
