/*
 * Finds link-like addresses in plain text and decides what a click on one does. findLinks returns
 * spans whose text resolveLink sorts into an item jump, a bad item jump, a local file or an
 * address for the desktop. runsWhenOpened checks a file path before it is opened.
 */
#include "types/rich/RichLinks.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace nw {

QList<LinkSpan> findLinks(const QString& text)
{
    // The lookbehind keeps a match from starting inside a word or after a dot, so "xwww.a" yields
    // nothing. The match runs to the first blank, angle bracket or double quote.
    static const QRegularExpression pattern(
        QStringLiteral(R"((?<![\w.])(?:(?:https?|ftp)://|file:|mailto:|www\.)[^\s<>"]+)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QString trailing = QStringLiteral(".,;:!?)]}'\"");
    QList<LinkSpan> links;
    QRegularExpressionMatchIterator matches = pattern.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        QString found = match.captured();
        while (!found.isEmpty() && trailing.contains(found.back()))
            found.chop(1);
        // "www." alone (or followed only by punctuation) is no address.
        if (found.size() <= 4)
            continue;
        links.append({int(match.capturedStart()), int(found.size()), found});
    }
    return links;
}

LinkTarget resolveLink(const QString& link, const QString& programFolder)
{
    static const QString gotoPrefix = QStringLiteral("www.goto.");
    static const QString filePrefix = QStringLiteral("www.file.");
    LinkTarget target;
    if (link.startsWith(gotoPrefix, Qt::CaseInsensitive)) {
        target.rest = link.mid(gotoPrefix.size());
        static const QRegularExpression digits(QStringLiteral(R"(^[0-9]+$)"));
        bool ok = false;
        const qint32 id = target.rest.toInt(&ok);
        if (digits.match(target.rest).hasMatch() && ok) {
            target.kind = LinkTarget::Item;
            target.itemId = id;
        } else {
            target.kind = LinkTarget::BadItem;
        }
        return target;
    }
    if (link.contains(filePrefix, Qt::CaseInsensitive)) {
        QString path = link;
        path.remove(filePrefix, Qt::CaseInsensitive);
        QString folder = programFolder;
        if (!folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
        path.replace(QLatin1Char('|'), folder);
        path.replace(QLatin1Char('_'), QLatin1Char(' '));
        path.replace(QLatin1Char('\\'), QLatin1Char('/'));
        target.kind = LinkTarget::File;
        target.path = path;
        target.url = QUrl::fromLocalFile(path);
        return target;
    }
    target.kind = LinkTarget::Url;
    target.url = QUrl::fromUserInput(link);
    return target;
}

bool runsWhenOpened(const QString& path)
{
    const QFileInfo info(path);
    // A .desktop path counts even if it is missing or not executable.
    if (info.suffix().compare(QStringLiteral("desktop"), Qt::CaseInsensitive) == 0)
        return true;
    return info.isFile() && info.isExecutable();
}

} // namespace nw
