#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class QTextDocument;

namespace nw {

class RichOutline;

// "{\rtf" after optional blanks: the test by which callers choose between RTF and plain text.
bool looksLikeRtf(QByteArrayView bytes);

// Reads RTF as rich edit controls, word processors and the note importer write it into a
// QTextDocument: fonts, colours, code pages, character and paragraph formatting, tab stops with
// leaders, bullets, pictures, hyperlink fields. Destinations it does not know are skipped. Broken
// input (unbalanced braces, absurd numbers, deep nesting, truncation, binary junk) gives whatever
// could be read, never a failure; reading is one pass over the bytes.
class RtfReader
{
public:
    // Clears the document and fills it. Returns false only when the bytes are not RTF at all (the
    // document is then left empty and the caller may take the bytes as plain text). A warning, when
    // asked for, tells what was wrong with input that still read.
    static bool read(const QByteArray& rtf, QTextDocument& into, QString* warning = nullptr);

    // The text that reading into a document and QTextDocument::toPlainText would give, without the
    // document, which Qt builds slowly for long texts: for printing a document's text, and for
    // the wrapper of a protected one.
    static bool readText(const QByteArray& rtf, QString& into, QString* warning = nullptr);
    // The text exactly as the RTF holds it, for source texts: paragraph and line ends become LF,
    // every other character stays what it is.
    static bool readExactText(const QByteArray& rtf, QString& into);

    // Reads a document without numbered lists, pictures and objects into an outline (see
    // RichOutline), which long documents fill much faster than a QTextDocument. False when the
    // bytes are not RTF or the document needs a QTextDocument; the outline is then of no use.
    static bool readOutline(const QByteArray& rtf, RichOutline& into);
};

} // namespace nw
