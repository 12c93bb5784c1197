#include "TerminalText.h"

namespace nw::cli {

QString escapeControlCharacters(const QString& text, QStringView kept)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        if (c.category() != QChar::Other_Control || kept.contains(c)) {
            escaped += c;
            continue;
        }
        escaped += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
    }
    return escaped;
}

} // namespace nw::cli
