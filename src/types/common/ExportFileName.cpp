#include "types/common/ExportFileName.h"

#include "store/WorkFolder.h"

namespace nw {

namespace {

bool unfitForFileName(QChar c)
{
    static const QString refused = QStringLiteral("/\\:*?\"<>|");
    return c.unicode() < 0x20 || c.unicode() == 0x7f || c.category() == QChar::Other_Format || refused.contains(c);
}

} // namespace

QString exportFileName(const QString& itemName, const QString& suffix)
{
    QString stem = itemName;
    for (QChar& c : stem) {
        if (unfitForFileName(c))
            c = QLatin1Char('_');
    }
    const QString extension = suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
    stem = stem.trimmed();
    if (!extension.isEmpty() && stem.endsWith(extension, Qt::CaseInsensitive))
        stem.chop(extension.size());
    // Dots and blanks at either end: no hidden file, no name that ends in a dot.
    while (!stem.isEmpty() && (stem.front() == QLatin1Char('.') || stem.front().isSpace()))
        stem.remove(0, 1);
    while (!stem.isEmpty() && (stem.back() == QLatin1Char('.') || stem.back().isSpace()))
        stem.chop(1);
    if (stem.isEmpty())
        stem = QStringLiteral("Export");
    // Shortened to what the file system takes, the extension kept.
    return safeFileName(stem + extension, QStringLiteral("Export") + extension);
}

} // namespace nw
