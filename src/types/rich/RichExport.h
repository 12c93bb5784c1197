#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

class QTextDocument;

namespace nw {

// The document's text as it is printed and searched: paragraphs and soft line breaks end lines, a
// table is one line per row with its cells separated by tabs (the paragraphs of a cell, and the
// cells and rows of a table inside a cell, by blanks), numbered items begin with their numbers.
// It is what RtfReader::readText gives of the RTF the document was read from.
QString shownText(const QTextDocument& document);

// The document's lines: the lines of its shown text.
QStringList documentLines(const QTextDocument& document);

// "Export Txt": every line followed by CR LF, as 8-bit text.
QByteArray textExport(const QTextDocument& document);

// The document as HTML, as QTextDocument::toHtml writes it with the start numbers of numbered
// lists that do not count from 1.
QString documentHtml(const QTextDocument& document);

// "Export Html": the five header lines (the title escaped), the document's body, the two footer
// lines. Every character beyond ASCII is written as &#N;, so the file reads the same whatever
// encoding a browser assumes.
QByteArray htmlExport(const QTextDocument& document, const QString& title);

// "Export Bmp": the document drawn from its first character on white, at the given size, laid
// out as wide as the image.
QImage bitmapExport(const QTextDocument& document, const QSize& size);

} // namespace nw
