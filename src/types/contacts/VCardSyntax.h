#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace nw {

// The line syntax that vCard files of versions 2.1, 3.0 and 4.0 share, below the meaning of the
// properties (VCard.cpp): lines, folding, parameters, value encodings and escapes. Nothing here
// fails: bytes that follow no rule are taken as they come.

// One content line, "group.NAME;PARAM=a,b;BARE:value".
struct VCardProperty
{
    QByteArray name;  // upper case, without the group
    QByteArray group; // as written ("item1" of "item1.TEL"); empty without one
    // One entry per value, names and values upper case, quotes removed, comma lists (quoted or
    // not) split. A bare parameter (2.1's ";CELL;VOICE") is a TYPE, or an ENCODING when it names
    // one.
    std::vector<std::pair<QByteArray, QByteArray>> parameters;
    QList<QByteArray> rawParameters; // each "NAME=value" as written, without its ";"
    QByteArray value;                // as written: still quoted-printable or Base64, still escaped
    QByteArray line;                 // the whole logical line as written

    QList<QByteArray> parameterValues(QByteArrayView parameter) const;
    bool hasParameterValue(QByteArrayView parameter, QByteArrayView value) const;
    bool hasType(QByteArrayView type) const { return hasParameterValue("TYPE", type); }
};

// A logical line and the number of the physical line it starts on, counted from 1.
struct VCardLine
{
    QByteArray text;
    qsizetype number = 0;
};

// The logical lines of a file: physical lines end at CR LF, LF or CR; a line that starts with a
// space or tab continues the one before (that one blank dropped); a quoted-printable line that
// ends in "=" continues on the next line (the "=" dropped), unless that line is END:VCARD, which
// writers that end a value with "=" by mistake would otherwise swallow. Empty lines are dropped.
QList<VCardLine> vCardLines(QByteArrayView bytes);

// The property of a logical line; nullopt for a line with no ":" or no name.
std::optional<VCardProperty> parseVCardLine(const QByteArray& line);

// The value as text, escapes kept: quoted-printable decoded when it is marked so, the bytes read
// in the CHARSET the property names, or else as UTF-8 when they are valid UTF-8 and as
// Windows-1252 when not (a label of UTF-8 on bytes that are not is not believed either). Line
// breaks become "\n".
QString vCardText(const VCardProperty& property);

// Text escapes: "\\", "\,", "\;", "\:" and "\n" or "\N" (a line break) give their character;
// a backslash before anything else stays as it is.
QString vCardUnescaped(QStringView text);
// A structured value (N, ADR) split at the ";" that are not escaped, each one unescaped.
QStringList vCardComponents(QStringView text);

QByteArray decodeQuotedPrintable(QByteArrayView bytes);

// What the writer needs: the escaped form of a text ("\\", "\,", "\;", line breaks as "\n"), and
// one logical line appended with CR LF, folded into physical lines of at most 75 octets, each
// continuation starting with a space; a fold never splits a UTF-8 sequence, nor leaves "=" at the
// end of a physical line (a quoted-printable soft break), unless the line is all "=" there.
QString vCardEscaped(QStringView text);
void appendFoldedLine(QByteArray& out, QByteArrayView line);

} // namespace nw
