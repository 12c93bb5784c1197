#include "types/rich/RichExport.h"

#include "store/CodePage.h"

#include <QPainter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>

#include <memory>

namespace nw {

namespace {

// Non-ASCII characters as numeric references, counted in code points (a pair of surrogates is one).
QString asciiOnly(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() < 0x80) {
            out += c;
            continue;
        }
        char32_t code = c.unicode();
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(c, text.at(i + 1));
            ++i;
        }
        out += QStringLiteral("&#%1;").arg(quint32(code));
    }
    return out;
}

} // namespace

QStringList documentLines(const QTextDocument& document)
{
    QStringList lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QString text = block.text();
        text.replace(QChar(QChar::LineSeparator), QLatin1Char('\n'));
        lines += text.split(QLatin1Char('\n'));
    }
    return lines;
}

QByteArray textExport(const QTextDocument& document)
{
    QByteArray out;
    for (const QString& line : documentLines(document)) {
        out += toCodePage(line);
        out += "\r\n";
    }
    return out;
}

QByteArray htmlExport(const QTextDocument& document, const QString& title)
{
    // Qt writes a whole page; only what lies inside its body is the document.
    const QString page = document.toHtml();
    static const QRegularExpression bodyStart(QStringLiteral("<body[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch start = bodyStart.match(page);
    QString body = page;
    if (start.hasMatch()) {
        const int from = int(start.capturedEnd());
        const int to = int(page.lastIndexOf(QStringLiteral("</body>"), -1, Qt::CaseInsensitive));
        body = page.mid(from, to < from ? -1 : to - from);
    }
    body = body.trimmed();

    const QStringList lines{
        QStringLiteral("<HTML>"),
        QStringLiteral("  <HEAD>"),
        QStringLiteral("    <TITLE><#TITLE></TITLE>").replace(QStringLiteral("<#TITLE>"), title.toHtmlEscaped()),
        QStringLiteral("  </HEAD>"),
        QStringLiteral("  <BODY>"),
        body,
        QStringLiteral("  </BODY>"),
        QStringLiteral("</HTML>"),
    };
    return asciiOnly(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
}

QImage bitmapExport(const QTextDocument& document, const QSize& size)
{
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(Qt::white);
    const std::unique_ptr<QTextDocument> copy(document.clone());
    copy->setTextWidth(image.width());
    QPainter painter(&image);
    copy->drawContents(&painter, QRectF(QPointF(0, 0), QSizeF(image.size())));
    return image;
}

} // namespace nw
