/*
 * Converts a syntax item's text to and from its RTF member form. Write escapes each line through
 * appendRtfText and ends it with a paragraph mark; read takes RTF back through RtfReader and
 * otherwise treats the bytes as plain text.
 */
#include "SyntaxMember.h"

#include "types/rich/RtfReader.h"
#include "types/rich/RtfWriter.h"

#include "store/CodePage.h"

namespace nw {

QByteArray SyntaxMember::write(QStringView text)
{
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fmodern\\fcharset0 Courier New;}}\r\n"
                     "{\\*\\generator Nodewright;}\\viewkind4\\pard\\plain\\f0\\fs20 ";
    rtf.reserve(rtf.size() + text.size() + text.size() / 8 + 8);
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\n' && c != u'\r')
            continue;
        appendRtfText(rtf, text.sliced(start, i - start), RtfText::Exact);
        rtf.append("\\par\r\n");
        // A CR followed by LF is one line end, so "a\r\nb" gives one \par, not two.
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    appendRtfText(rtf, text.sliced(start), RtfText::Exact);
    rtf.append("}\r\n");
    return rtf;
}

QString SyntaxMember::read(const QByteArray& bytes)
{
    QString text;
    if (RtfReader::readExactText(bytes, text))
        return text;
    text = isValidUtf8(bytes) ? QString::fromUtf8(bytes) : fromCodePage(bytes);
    // Plain bytes get the same LF-only line ends that the RTF path returns.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace nw
