/*
 * Builds file-chooser filters for pictures, using only extensions of 1 to 5 ASCII letters or
 * digits with an optional leading dot. The save filter offers the picture's own extension. The
 * open filter gathers every format the image reader supports. Each extension appears in lower and
 * upper case, and both filters end with all files, falling back to that alone when no extension
 * passes.
 */
#include "types/common/PictureFileName.h"

#include <QImageReader>
#include <QStringList>

namespace nw {

namespace {

const QString allFilesFilter = QStringLiteral("All Files (*)");

bool isAsciiLetterOrDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
}

QString bothCases(const QString& suffix)
{
    const QString lower = QStringLiteral("*.") + suffix.toLower();
    const QString upper = QStringLiteral("*.") + suffix.toUpper();
    // A suffix without letters gives one pattern: "123" yields "*.123" once, not twice.
    return lower == upper ? lower : lower + QLatin1Char(' ') + upper;
}

} // namespace

QString sanitisedPictureExtension(const QString& extension)
{
    const QString suffix = extension.startsWith(QLatin1Char('.')) ? extension.mid(1) : extension;
    // Both "" and "." end up empty here, and "jpeg2k" (6 characters) is refused.
    if (suffix.isEmpty() || suffix.size() > 5)
        return {};
    for (QChar c : suffix) {
        if (!isAsciiLetterOrDigit(c))
            return {};
    }
    return QLatin1Char('.') + suffix;
}

QString pictureSaveFilter(const QString& extension)
{
    const QString safe = sanitisedPictureExtension(extension);
    if (safe.isEmpty())
        return allFilesFilter;
    return QStringLiteral("ImageFormat (%1);;").arg(bothCases(safe.mid(1))) + allFilesFilter;
}

QString pictureOpenFilter()
{
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats()) {
        const QString suffix = QString::fromLatin1(format);
        if (sanitisedPictureExtension(suffix).isEmpty())
            continue;
        const QString pattern = bothCases(suffix);
        // Format names that differ only in letter case give the same pattern, which is listed
        // once.
        if (!patterns.contains(pattern))
            patterns << pattern;
    }
    if (patterns.isEmpty())
        return allFilesFilter;
    return QStringLiteral("Pictures (%1);;").arg(patterns.join(QLatin1Char(' '))) + allFilesFilter;
}

} // namespace nw
