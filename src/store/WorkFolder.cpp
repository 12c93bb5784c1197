#include "WorkFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace nw {

QString privateWorkFolder()
{
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/nodewright-XXXXXX"));
    return folder.isValid() ? folder.path() : QString();
}

QString safeFileName(const QString& name, const QString& fallback)
{
    QString base = name.mid(std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\'))) + 1);
    base.removeIf(
        [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f || c.category() == QChar::Other_Format; });
    base = base.trimmed();
    if (base.isEmpty() || base == QLatin1String(".") || base == QLatin1String(".."))
        return fallback;
    // Most file systems take 255 bytes for a name: the stem is shortened, the extension kept.
    constexpr qsizetype maxBytes = 255;
    const qsizetype dot = base.lastIndexOf(QLatin1Char('.'));
    QString stem = dot > 0 ? base.left(dot) : base;
    QString extension = dot > 0 ? base.mid(dot) : QString();
    auto chopOne = [](QString& text) { text.chop(text.size() > 1 && text.back().isLowSurrogate() ? 2 : 1); };
    while (QFile::encodeName(stem + extension).size() > maxBytes)
        chopOne(stem.isEmpty() ? extension : stem);
    return stem + extension;
}

} // namespace nw
