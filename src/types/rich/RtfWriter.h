#pragma once

#include <QByteArray>
#include <QStringView>

class QFont;
class QTextDocument;

namespace nw {

class RichOutline;

// How text is escaped: as a document shows it (line and paragraph separators become "\line" and
// "\par", control characters and object marks are dropped), or exactly, every character kept
// (control characters as "\'hh"), for source texts whose lines the caller splits itself.
enum class RtfText
{
    Shown,
    Exact
};
// Appends the text in RTF's escaped form: ASCII as it is ("\", "{", "}" escaped), tab as
// "\tab ", Windows-1252 characters as "\'hh", the rest as "\uN?".
void appendRtfText(QByteArray& out, QStringView text, RtfText mode = RtfText::Shown);

// Writes a QTextDocument as RTF that RtfReader reads back to the same text and formatting and that
// word processors open. The output is pure ASCII: characters beyond it are written as "\'hh"
// (Windows-1252) or "\uN", since protected documents encipher the RTF text as ASCII.
class RtfWriter
{
public:
    static QByteArray write(const QTextDocument& document);
    // The bytes write() gives for the document that reading the outline's RTF into `like` (an empty
    // document: its default font and indent width count) makes.
    static QByteArray write(const RichOutline& outline, const QTextDocument& like);
    // The same bytes as write() of a document made by QTextDocument::setPlainText(text) with that
    // default font, in a fraction of the time: Qt's document grows slowly with millions of lines.
    static QByteArray writePlainText(QStringView text, const QFont& defaultFont);
};

} // namespace nw
