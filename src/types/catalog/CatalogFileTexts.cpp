#include "CatalogFileTexts.h"

#include "CatalogDate.h"

#include <QLocale>

namespace nw {

namespace {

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
    return dot > 0 && dot < name.size() - 1 ? dot : -1;
}

// The first character of a locale's format that is not part of a field or a quote.
QChar separatorIn(const QString& format, QChar fallback)
{
    for (const QChar c : format) {
        if (!c.isLetter() && c != QLatin1Char('\'') && !c.isSpace())
            return c;
    }
    return fallback;
}

} // namespace

CatalogFileKind catalogFileKind(const QString& name)
{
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
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text.append(QLatin1Char(','));
        text.append(digits.at(i));
    }
    return negative ? QLatin1Char('-') + text : text;
}

QString catalogDateText(double days, QChar dateSeparator, QChar timeSeparator)
{
    const QDateTime moment = dateTimeFromDelphi(days);
    if (!moment.isValid())
        return {};
    const QDate date = moment.date();
    const QTime time = moment.time();
    const auto two = [](int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
    return QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0')) + dateSeparator + two(date.month()) +
           dateSeparator + two(date.day()) + QLatin1Char(' ') + two(time.hour()) + timeSeparator + two(time.minute());
}

QString catalogDateText(double days)
{
    static const QChar dateSeparator =
        separatorIn(QLocale::system().dateFormat(QLocale::ShortFormat), QLatin1Char('/'));
    static const QChar timeSeparator =
        separatorIn(QLocale::system().timeFormat(QLocale::ShortFormat), QLatin1Char(':'));
    return catalogDateText(days, dateSeparator, timeSeparator);
}

} // namespace nw
