/*
 * Turns a file record's name, size and day number into the texts and keys the file list shows and
 * sorts by. The extension is what follows the last dot, found by extensionDot, and both the kind
 * lookup and the name split rest on it; sizes get their separators by hand.
 */
#include "CatalogFileTexts.h"

#include "CatalogDate.h"

#include "types/common/LocaleDateFormat.h"

namespace nw {

namespace {

// Exact, case-sensitive comparison, so callers pass an extension already lower-cased.
bool isOneOf(const QString& extension, std::initializer_list<const char*> list)
{
    for (const char* each : list) {
        if (extension == QLatin1String(each))
            return true;
    }
    return false;
}

qsizetype extensionDot(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // dot > 0 rejects a leading dot and dot < size - 1 a trailing one: ".profile" and "a." both
    // give -1.
    return dot > 0 && dot < name.size() - 1 ? dot : -1;
}

} // namespace

CatalogFileKind catalogFileKind(const QString& name)
{
    // Lower-cased first, so "PHOTO.JPG" gives Picture; an empty extension would match no list.
    const QString extension = catalogExtension(name).toLower();
    if (extension.isEmpty())
        return CatalogFileKind::Other;
    if (isOneOf(extension, {"exe", "com", "bat"}))
        return CatalogFileKind::Program;
    if (isOneOf(extension, {"avi", "mpg", "flv", "mpeg", "rm", "divx", "wmv"}))
        return CatalogFileKind::Video;
    if (isOneOf(extension, {"zip", "7z", "rar", "ace", "arj", "tar"}))
        return CatalogFileKind::Packed;
    if (isOneOf(extension, {"jpg", "bmp", "gif", "pcx", "png"}))
        return CatalogFileKind::Picture;
    if (isOneOf(extension, {"mp3", "mp2", "ogg", "wav"}))
        return CatalogFileKind::Sound;
    return CatalogFileKind::Other;
}

QString catalogExtension(const QString& name)
{
    const qsizetype dot = extensionDot(name);
    return dot < 0 ? QString() : name.mid(dot + 1);
}

QString catalogNamePart(const QString& name)
{
    // Only the extension at the end goes: "a.txt.bak.txt" shows as "a.txt.bak".
    const qsizetype dot = extensionDot(name);
    return dot < 0 ? name : name.left(dot);
}

QString catalogSortName(const QString& name)
{
    QString key;
    key.reserve(name.size());
    for (const QChar c : name) {
        if (c != QLatin1Char(' '))
            key.append(c);
    }
    // Blanks go before lowering: "My File.TXT" keys as "myfile.txt".
    return key.toLower();
}

QString catalogSizeText(qint64 size)
{
    const bool negative = size < 0;
    // The digits of the magnitude; the smallest 64-bit value has no positive counterpart.
    const QString digits = QString::number(quint64(negative ? -(size + 1) : size) + (negative ? 1u : 0u));
    QString text;
    text.reserve(digits.size() + digits.size() / 3 + 1);
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A comma goes before each digit that starts a group of three counted from the right: for
        // -1234 the digits are "1234", at i = 1 three digits remain, giving "1,234" and then
        // "-1,234".
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text.append(QLatin1Char(','));
        text.append(digits.at(i));
    }
    return negative ? QLatin1Char('-') + text : text;
}

QString catalogDateText(double days, const QLocale& locale)
{
    return localeDateTimeText(dateTimeFromDelphi(days), locale);
}

double widestCatalogDate()
{
    // Two-digit days, months and hours, and an afternoon where the clock has twelve hours.
    return delphiDateTime(QDateTime(QDate(2000, 12, 28), QTime(22, 58)));
}

} // namespace nw
