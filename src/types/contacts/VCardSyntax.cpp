/*
 * Reads the vCard line syntax in stages: vCardLines turns raw bytes into logical lines, undoing
 * folding and quoted-printable soft breaks; parseVCardLine splits one logical line into group,
 * name, normalised parameters and the untouched value; vCardText decodes that value to text; and
 * vCardUnescaped or vCardComponents undo the text escapes. For output, vCardEscaped and
 * appendFoldedLine build the reverse forms. The functions share no state, so the only order needed
 * is the data's own, from lines to property to text to unescaping.
 */
#include "VCardSyntax.h"

#include "store/CodePage.h"

#include <QStringDecoder>

namespace nw {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// CR LF counts as one break, while a lone CR or LF each ends a line. So "a\r\n\nb" gives "a", "",
// "b". A final break adds no empty line, and bytes after the last break form the last line.
QList<QByteArrayView> physicalLines(QByteArrayView bytes)
{
    QList<QByteArrayView> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n')
            continue;
        lines.append(bytes.sliced(start, i - start));
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < bytes.size())
        lines.append(bytes.sliced(start));
    return lines;
}

// 2.1 marks it as "ENCODING=QUOTED-PRINTABLE" or as a bare parameter; either way the word stands
// before the value's colon.
bool isQuotedPrintable(const QByteArray& line)
{
    const qsizetype colon = line.indexOf(':');
    // Only the part before the first colon is searched, upper-cased, for the word anywhere in it.
    // A line starting with ":" is never quoted-printable.
    return colon > 0 && line.first(colon).toUpper().contains("QUOTED-PRINTABLE");
}

bool isEndLine(QByteArrayView line)
{
    // Blanks around the line and letter case are ignored, so " end:vcard\t" counts.
    return line.toByteArray().trimmed().toUpper() == "END:VCARD";
}

// The first ":" outside double quotes (4.0 quotes parameter values that hold one); with a quote
// left open, the first ":" at all.
qsizetype valueColon(QByteArrayView line)
{
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == ':' && !quoted)
            return i;
    }
    // Gives -1 when the line has no colon at all; the caller then rejects the line.
    return line.indexOf(':');
}

// Always returns at least one piece: empty text gives one empty piece, and "A;" gives "A" and "".
// Quotes stay in the pieces; addParameter removes them.
QList<QByteArray> splitOutsideQuotes(QByteArrayView text, char separator)
{
    QList<QByteArray> pieces;
    bool quoted = false;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '"') {
            quoted = !quoted;
        } else if (text[i] == separator && !quoted) {
            pieces.append(text.sliced(start, i - start).toByteArray());
            start = i + 1;
        }
    }
    pieces.append(text.sliced(start).toByteArray());
    return pieces;
}

bool isEncodingName(QByteArrayView value)
{
    return value == "QUOTED-PRINTABLE" || value == "BASE64" || value == "B" || value == "8BIT" || value == "7BIT";
}

// A segment without "=" is bare: each of its comma values picks its own name, so
// ";QUOTED-PRINTABLE" gives ENCODING=QUOTED-PRINTABLE and ";CELL" gives TYPE=CELL. Empty values
// are skipped, so "TYPE=" adds no entry.
void addParameter(VCardProperty& property, const QByteArray& segment)
{
    const qsizetype equals = segment.indexOf('=');
    QByteArray name = equals < 0 ? QByteArray() : segment.first(equals).trimmed().toUpper();
    const QByteArrayView values = equals < 0 ? QByteArrayView(segment) : QByteArrayView(segment).sliced(equals + 1);
    // 4.0 quotes whole lists: TYPE="cell,voice".
    for (QByteArray value : values.toByteArray().replace('"', QByteArray()).split(',')) {
        value = value.trimmed().toUpper();
        if (value.isEmpty())
            continue;
        if (equals < 0)
            name = isEncodingName(value) ? QByteArrayLiteral("ENCODING") : QByteArrayLiteral("TYPE");
        property.parameters.emplace_back(name, value);
    }
}

// Returns -1 for a non-hex character, so decodeQuotedPrintable keeps such an "=" as written.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Latin-1 labels get Windows-1252, as browsers read them: the writers that say ISO-8859-1 mean
// the Windows code page, and its 80..9F are printable where Latin-1 has control characters.
bool isWindows1252Label(QByteArrayView charset)
{
    return charset == "WINDOWS-1252" || charset == "CP1252" || charset == "ISO-8859-1" || charset == "ISO8859-1" ||
           charset == "LATIN1" || charset == "ISO-LATIN-1" || charset == "US-ASCII" || charset == "ASCII";
}

// Charset values arrive upper-cased by addParameter. Any Latin-1 label goes to the code page. A
// charset QStringDecoder does not know falls through to the UTF-8 test, as a missing label or a
// UTF-8 label does.
QString decodedBytes(const QByteArray& bytes, const QByteArray& charset)
{
    if (!charset.isEmpty() && charset != "UTF-8" && charset != "UTF8") {
        if (isWindows1252Label(charset))
            return fromCodePage(bytes);
        QStringDecoder decoder(charset.constData());
        // Passing the text through UTF-8 once replaces what a converter might leave unpaired, so
        // the text is one that UTF-8 holds, as the writer will store it.
        if (decoder.isValid())
            return QString::fromUtf8(QString(decoder.decode(bytes)).toUtf8());
    }
    return isValidUtf8(bytes) ? fromUtf8Exactly(bytes) : fromCodePage(bytes);
}

} // namespace

// Stored names are upper case and compared exactly, so callers pass upper-case names. Values come
// back in line order, duplicates kept.
QList<QByteArray> VCardProperty::parameterValues(QByteArrayView parameter) const
{
    QList<QByteArray> values;
    for (const auto& [name, value] : parameters) {
        if (name == parameter)
            values.append(value);
    }
    return values;
}

bool VCardProperty::hasParameterValue(QByteArrayView parameter, QByteArrayView value) const
{
    for (const auto& [name, given] : parameters) {
        if (name == parameter && given == value)
            return true;
    }
    return false;
}

// The quoted-printable flag is taken from the first physical line of each logical line. An empty
// physical line ends the current logical line, so a blank-led line after it starts a new one
// rather than continuing. Example: "NOTE;QUOTED-PRINTABLE:a=" then " b" gives
// "NOTE;QUOTED-PRINTABLE:a b", keeping the blank.
QList<VCardLine> vCardLines(QByteArrayView bytes)
{
    QList<VCardLine> logical;
    VCardLine current;
    bool quotedPrintable = false;
    qsizetype number = 0;
    for (const QByteArrayView line : physicalLines(bytes)) {
        ++number;
        // A soft break comes first: after it a leading blank belongs to the encoded text.
        if (quotedPrintable && current.text.endsWith('=') && !isEndLine(line)) {
            current.text.chop(1);
            current.text.append(line);
        } else if (!line.isEmpty() && isBlank(line.front()) && !current.text.isEmpty()) {
            current.text.append(line.sliced(1));
        } else {
            if (!current.text.isEmpty())
                logical.append(std::move(current));
            // Records the physical line number this logical line starts on, for messages.
            current = {line.toByteArray(), number};
            quotedPrintable = isQuotedPrintable(current.text);
        }
    }
    if (!current.text.isEmpty())
        logical.append(std::move(current));
    return logical;
}

// The group ends at the last "." before the parameters, so "a.b.TEL" gives group "a.b" and name
// TEL. ".TEL" gives no group, and "TEL." has an empty name, so it is rejected. The value is kept
// untrimmed, from just after the colon.
std::optional<VCardProperty> parseVCardLine(const QByteArray& line)
{
    const qsizetype colon = valueColon(line);
    if (colon < 0)
        return std::nullopt;
    const QList<QByteArray> segments = splitOutsideQuotes(QByteArrayView(line).first(colon), ';');
    const QByteArray qualified = segments.front().trimmed();
    VCardProperty property;
    const qsizetype dot = qualified.lastIndexOf('.');
    property.name = qualified.sliced(dot + 1).toUpper();
    if (property.name.isEmpty())
        return std::nullopt;
    if (dot > 0)
        property.group = qualified.first(dot);
    for (qsizetype i = 1; i < segments.size(); ++i) {
        addParameter(property, segments[i]);
        property.rawParameters.append(segments[i]);
    }
    property.value = line.sliced(colon + 1);
    property.line = line;
    return property;
}

// Quoted-printable is decoded before the charset is applied, since the decoded bytes are in that
// charset. Only the first CHARSET counts. Line breaks are normalised last, because "=0D=0A" only
// becomes CR LF after decoding.
QString vCardText(const VCardProperty& property)
{
    QByteArray bytes = property.value;
    if (property.hasParameterValue("ENCODING", "QUOTED-PRINTABLE"))
        bytes = decodeQuotedPrintable(bytes);
    const QList<QByteArray> charsets = property.parameterValues("CHARSET");
    QString text = decodedBytes(bytes, charsets.isEmpty() ? QByteArray() : charsets.front());
    return text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

// Pairs are consumed left to right: "a\\n" gives a backslash followed by "n", not a line break. A
// lone trailing backslash is kept.
QString vCardUnescaped(QStringView text)
{
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\\') && i + 1 < text.size()) {
            const QChar next = text[i + 1];
            if (next == QLatin1Char('n') || next == QLatin1Char('N')) {
                plain.append(QLatin1Char('\n'));
                ++i;
                continue;
            }
            if (next == QLatin1Char('\\') || next == QLatin1Char(',') || next == QLatin1Char(';') ||
                next == QLatin1Char(':')) {
                plain.append(next);
                ++i;
                continue;
            }
        }
        plain.append(c);
    }
    return plain;
}

// The character after a backslash is skipped, so "\;" does not split; escapes are undone per
// component after splitting. "Doe;John\;Jr;" gives "Doe", "John;Jr" and "".
QStringList vCardComponents(QStringView text)
{
    QStringList components;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('\\')) {
            ++i;
        } else if (text[i] == QLatin1Char(';')) {
            components.append(vCardUnescaped(text.sliced(start, i - start)));
            start = i + 1;
        }
    }
    components.append(vCardUnescaped(text.sliced(qMin(start, text.size()))));
    return components;
}

// Hex digits of either case are read: "caf=C3=a9" gives the bytes c, a, f, 0xC3, 0xA9. An "=" not
// followed by two hex digits is copied as it stands. Soft breaks inside the text have already been
// joined by vCardLines.
QByteArray decodeQuotedPrintable(QByteArrayView bytes)
{
    QByteArray decoded;
    decoded.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '=' && i + 2 < bytes.size()) {
            const int high = hexDigit(bytes[i + 1]);
            const int low = hexDigit(bytes[i + 2]);
            if (high >= 0 && low >= 0) {
                decoded.append(char(high * 16 + low));
                i += 2;
                continue;
            }
        }
        // A last "=" is a soft break with nothing after it.
        if (bytes[i] == '=' && i + 1 == bytes.size())
            break;
        decoded.append(bytes[i]);
    }
    return decoded;
}

// A CR LF pair becomes a single "\n", as does a lone CR. The reserve allows for about one escape
// in eight characters.
QString vCardEscaped(QStringView text)
{
    QString escaped;
    escaped.reserve(text.size() + text.size() / 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\\') || c == QLatin1Char(',') || c == QLatin1Char(';')) {
            escaped.append(QLatin1Char('\\')).append(c);
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            escaped.append(QLatin1String("\\n"));
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
        } else {
            escaped.append(c);
        }
    }
    return escaped;
}

// The first physical line holds 75 octets, and each later one holds 74 after its leading space. An
// 80-byte ASCII line becomes 75 bytes, then " " plus 5. The cut backs off over UTF-8 continuation
// bytes (10xxxxxx) to land on a lead byte, then over trailing "=" so that the next line starts
// with them.
void appendFoldedLine(QByteArray& out, QByteArrayView line)
{
    constexpr qsizetype lineOctets = 75;
    qsizetype start = 0;
    qsizetype room = lineOctets;
    while (line.size() - start > room) {
        qsizetype cut = start + room;
        while (cut > start && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
            --cut;
        if (cut == start) // no character boundary in reach: the bytes are no UTF-8
            cut = start + room;
        // A physical line ending in "=" is a soft break to a reader of quoted-printable, which
        // would keep the next line's blank: the "=" starts the next line instead.
        const qsizetype beforeEquals = cut;
        while (cut > start + 1 && line[cut - 1] == '=')
            --cut;
        // Every byte back to the start is "=", so there is nowhere else to cut; the line keeps the
        // cut found before.
        if (cut == start + 1 && line[cut - 1] == '=')
            cut = beforeEquals;
        // The space after CR LF is the blank that vCardLines drops when it joins the lines again.
        out.append(line.sliced(start, cut - start)).append("\r\n ");
        start = cut;
        room = lineOctets - 1; // the continuation's blank takes one octet
    }
    out.append(line.sliced(start)).append("\r\n");
}

} // namespace nw
