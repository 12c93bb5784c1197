/*
 * Turns a libzip error code into a one-line text for a problem on a package file. zipProblem gives
 * codes that mean the same to a user one wording, and it names the member when one is given. For
 * the codes of file access it prefers the text the file source gave; any code it does not word
 * itself falls back to libzip's own text from zipErrorText. For a code saying the file is no ZIP
 * or is inconsistent, it reads the file's first four bytes to tell a cut-off archive from a file
 * that never was one.
 */
#include "ZipProblem.h"

#include <QFile>

#include <zip.h>

namespace nw {

namespace {

// A cut-off package still starts with a local header; anything else never was a ZIP archive.
bool startsLikeZip(const QString& filePath)
{
    // A file that cannot be opened, or that is shorter than four bytes, fails the comparison and
    // is reported as not a ZIP archive.
    QFile file(filePath);
    return file.open(QIODevice::ReadOnly) && file.read(4) == QByteArrayLiteral("PK\x03\x04");
}

QString damagedArchive(const QString& filePath)
{
    return startsLikeZip(filePath) ? QStringLiteral("truncated or damaged archive")
                                   : QStringLiteral("not a ZIP archive");
}

} // namespace

QString zipErrorText(int code)
{
    // The error holds only the code, so the text is libzip's wording for that code alone; it is
    // copied into the QString before zip_error_fini frees the string zip_error_strerror built.
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

QString zipProblem(int code, const QString& filePath, const QString& member, const QString& sourceProblem)
{
    // An unnamed member shows as "member ?"; the text is built for every code, even those whose
    // case returns without it.
    const QString memberText = QStringLiteral("member %1").arg(member.isEmpty() ? QStringLiteral("?") : member);
    switch (code) {
    case ZIP_ER_NOENT:
        return QStringLiteral("no such file");
    case ZIP_ER_NOZIP:
    case ZIP_ER_INCONS:
        return damagedArchive(filePath);
    case ZIP_ER_EOF:
        // Without a member an EOF reads as damage to the whole archive; with member "a/b" it gives
        // "member a/b is truncated or damaged".
        return member.isEmpty() ? QStringLiteral("truncated or damaged archive")
                                : QStringLiteral("%1 is truncated or damaged").arg(memberText);
    case ZIP_ER_WRONGPASSWD:
    case ZIP_ER_NOPASSWD:
        return QStringLiteral("wrong package password");
    // Traditional PKWARE encryption lets one wrong password in 256 past its check byte; the
    // member then fails its CRC or does not inflate.
    case ZIP_ER_CRC:
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPRESSED_DATA:
        return QStringLiteral("%1 is corrupt or the package password is wrong").arg(memberText);
    case ZIP_ER_COMPNOTSUPP:
        return QStringLiteral("%1 is compressed with a method this program cannot read").arg(memberText);
    case ZIP_ER_ENCRNOTSUPP:
        return QStringLiteral("%1 is encrypted with a method this program cannot read").arg(memberText);
    case ZIP_ER_MULTIDISK:
        return QStringLiteral("damaged or split archive");
    case ZIP_ER_MEMORY:
        return QStringLiteral("out of memory");
    case ZIP_ER_OPEN:
    case ZIP_ER_READ:
    case ZIP_ER_WRITE:
    case ZIP_ER_SEEK:
    case ZIP_ER_TELL:
    case ZIP_ER_TMPOPEN:
    case ZIP_ER_RENAME:
    case ZIP_ER_CLOSE:
    case ZIP_ER_REMOVE:
        // Only a non-empty source text replaces the code; an empty one falls through to libzip's
        // text below.
        if (!sourceProblem.isEmpty())
            return sourceProblem;
        break;
    default:
        break;
    }
    // For a code not worded above, member "x" gives "member x: " followed by libzip's text;
    // without a member, libzip's text stands alone.
    return member.isEmpty() ? zipErrorText(code) : QStringLiteral("%1: %2").arg(memberText, zipErrorText(code));
}

QString memberTooLargeProblem(const QString& member, qint64 statedSize, qint64 limit)
{
    // The sizes are shifted right by 20, so they are whole mebibytes rounded down: a stated
    // 3,145,727 bytes shows as 2 MB.
    return QStringLiteral("member %1 states %2 MB, more than the %3 MB a member may have (setting MemberMB in "
                          "nwConfig.ini)")
        .arg(member)
        .arg(statedSize >> 20)
        .arg(limit >> 20);
}

} // namespace nw
