/*
 * Three filters over a QString that share one test for bidirectional controls. One escapes control
 * characters as well, one escapes only the bidirectional controls, and one writes them as HTML
 * character references.
 */
#include "TerminalText.h"

#include <algorithm>

namespace nw::cli {

namespace {

bool isBidiControl(QChar c)
{
    const char16_t code = c.unicode();
    return (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
}

QString bidiEscape(QChar c)
{
    return QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
}

} // namespace

QString escapeControlCharacters(const QString& text, QStringView kept)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        // The bidirectional test must come first. Those characters are format characters, not
        // Other_Control, so the next branch would pass them through unchanged.
        if (isBidiControl(c))
            escaped += bidiEscape(c);
        else if (c.category() != QChar::Other_Control || kept.contains(c))
            escaped += c;
        else
            escaped += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
    }
    return escaped;
}

QString escapeBidiControls(const QString& text)
{
    if (std::none_of(text.cbegin(), text.cend(), isBidiControl))
        return text;
    QString escaped;
    escaped.reserve(text.size() + 8);
    for (const QChar c : text) {
        if (isBidiControl(c))
            escaped += bidiEscape(c);
        else
            escaped += c;
    }
    return escaped;
}

QString bidiControlsAsCharacterReferences(const QString& html)
{
    if (std::none_of(html.cbegin(), html.cend(), isBidiControl))
        return html;
    QString referenced;
    referenced.reserve(html.size() + 16);
    for (const QChar c : html) {
        if (isBidiControl(c))
            referenced += QStringLiteral("&#x%1;").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            referenced += c;
    }
    return referenced;
}

} // namespace nw::cli
