/*
 * Renders highlighted text as HTML or RTF. walkStyled splits the text at LF, CR or CR LF and
 * styles each line with the styler, carrying the end state into the next line so that constructs
 * spanning lines continue. It hands every stretch, styled runs and the Default gaps between them
 * alike, to a callback, and calls another between lines. html and rtf differ only in what they
 * write for a stretch and a line end; both look styles up by their position in the definition.
 */
#include "SyntaxExport.h"

#include "types/rich/RtfWriter.h"

namespace nw {

namespace {

QString escaped(QStringView text)
{
    QString out;
    // An eighth extra is reserved for the longer entities.
    out.reserve(text.size() + text.size() / 8);
    for (const QChar c : text) {
        if (c == u'<')
            out += QLatin1String("&lt;");
        else if (c == u'>')
            out += QLatin1String("&gt;");
        else if (c == u'&')
            out += QLatin1String("&amp;");
        else if (c == u'"')
            out += QLatin1String("&quot;");
        else
            out += c;
    }
    return out;
}

// Calls `each` for every stretch of every line: (line, start, length, style), default stretches
// included, and `lineEnd` after every line but the last.
template <typename Each, typename LineEnd>
void walkStyled(QStringView text, const SyntaxStyler& styler, Each each, LineEnd lineEnd)
{
    int state = SyntaxStyler::normalState;
    qsizetype start = 0;
    while (true) {
        qsizetype end = start;
        while (end < text.size() && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        const QStringView line = text.sliced(start, end - start);
        const StyledLine styled = styler.styleLine(line, state);
        int at = 0;
        for (const StyleRun& run : styled.runs) {
            // A gap before a run is given Default: on a 10-character line with one run at 2 of
            // length 3, the calls are (0,2), (2,3) and then (5,5).
            if (run.start > at)
                each(line, at, run.start - at, int(HighlightDefinition::Default));
            each(line, run.start, run.length, run.style);
            at = run.start + run.length;
        }
        if (at < line.size())
            each(line, at, int(line.size()) - at, int(HighlightDefinition::Default));
        state = styled.endState;
        // The last line has no break after it, so lineEnd is not called for it. A text ending in a
        // break still walks one last empty line, which yields no stretches.
        if (end >= text.size())
            break;
        // CR LF is one break, so both characters are skipped: for "a\r\nb" the next line starts at
        // 3.
        start = end + (text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n' ? 2 : 1);
        lineEnd();
    }
}

} // namespace

QString SyntaxExport::html(QStringView text, const SyntaxStyler& styler, const QString& title)
{
    const QList<HighlightStyle>& styles = styler.definition().styles;
    QString css;
    for (qsizetype i = 0; i < styles.size(); ++i) {
        // Class sN belongs to style position N, so a span's class number is the style itself, as
        // in ".s1 { color: #008000; font-style: italic; }".
        css += QStringLiteral(".s%1 { color: %2;%3%4 }\n")
                   .arg(i)
                   .arg(styles[i].color.name(), styles[i].bold ? QStringLiteral(" font-weight: bold;") : QString(),
                        styles[i].italic ? QStringLiteral(" font-style: italic;") : QString());
    }
    QString body;
    body.reserve(text.size() * 2);
    walkStyled(
        text, styler,
        [&](QStringView line, int start, int length, int style) {
            const QString part = escaped(line.sliced(start, length));
            // Default stretches are written without a span.
            if (style == HighlightDefinition::Default)
                body += part;
            else
                body += QStringLiteral("<span class=\"s%1\">%2</span>").arg(style).arg(part);
        },
        [&] { body += QLatin1Char('\n'); });
    return QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n<style>\n"
                          "body { background: #FFFFFF; }\npre { font-family: \"Courier New\", monospace; "
                          "font-size: 10pt; }\n%2</style>\n</head>\n<body>\n<pre>%3</pre>\n</body>\n</html>\n")
        .arg(escaped(title), css, body);
}

QByteArray SyntaxExport::rtf(QStringView text, const SyntaxStyler& styler)
{
    const QList<HighlightStyle>& styles = styler.definition().styles;
    // The colour table begins with an empty entry, RTF's automatic colour, so style i is colour i
    // + 1 below.
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fmodern\\fcharset0 Courier New;}}\r\n"
                     "{\\colortbl ;";
    for (const HighlightStyle& style : styles) {
        out += "\\red" + QByteArray::number(style.color.red()) + "\\green" + QByteArray::number(style.color.green()) +
               "\\blue" + QByteArray::number(style.color.blue()) + ';';
    }
    out += "}\r\n{\\*\\generator Nodewright;}\\viewkind4\\pard\\plain\\f0\\fs20 ";
    out.reserve(out.size() + text.size() * 2);
    walkStyled(
        text, styler,
        [&](QStringView line, int start, int length, int style) {
            // Every stretch, Default included, gets its own group with colour, bold and italic;
            // the closing "}" ends that formatting.
            const HighlightStyle& look = styles[style];
            out +=
                "{\\cf" + QByteArray::number(style + 1) + (look.bold ? "\\b" : "") + (look.italic ? "\\i" : "") + ' ';
            appendRtfText(out, line.sliced(start, length), RtfText::Exact);
            out += '}';
        },
        [&] { out += "\\par\r\n"; });
    out += "}\r\n";
    return out;
}

} // namespace nw
