#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace nw {

// The byte form of a syntax item's text as its member holds it: an RTF document with one
// paragraph per line of the text (lines end at CR LF, LF or CR), every character kept: "\", "{"
// and "}" escaped, tab as "\tab", Windows-1252 characters as "\'hh" and the others as "\uN". Word
// processors and the Windows program read it as the text in one plain font.
class SyntaxMember
{
public:
    static QByteArray write(QStringView text);
    // The text with its lines joined by LF. Bytes that are not RTF (a member some other program
    // wrote) are the text itself: UTF-8 when they are valid UTF-8, otherwise Windows-1252.
    static QString read(const QByteArray& bytes);
};

} // namespace nw
