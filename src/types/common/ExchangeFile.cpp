/*
 * Reads and writes whole text files exchanged with other programs, reporting failures as one line
 * naming the file in native separators; readExchangeText builds on readExchangeBytes, and
 * exchangeBytes prepares what writeExchangeFile stores.
 */
#include "ExchangeFile.h"

#include "store/CodePage.h"
#include "store/DurableFile.h"

#include <QDir>
#include <QFile>

namespace nw {

QString readProblem(const QString& path, const QString& why)
{
    return QStringLiteral("%1 cannot be read: %2").arg(QDir::toNativeSeparators(path), why);
}

QString writeProblem(const QString& path, const QString& why)
{
    return QStringLiteral("%1 cannot be written: %2").arg(QDir::toNativeSeparators(path), why);
}

std::optional<QByteArray> readExchangeBytes(const QString& path, QString& problem)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        problem = readProblem(path, file.errorString());
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    // readAll reports no failure of its own, so the device error is checked to tell a failed read
    // from an empty file.
    if (file.error() != QFileDevice::NoError) {
        problem = readProblem(path, file.errorString());
        return std::nullopt;
    }
    return bytes;
}

std::optional<QString> readExchangeText(const QString& path, QString& problem)
{
    const std::optional<QByteArray> read = readExchangeBytes(path, problem);
    if (!read)
        return std::nullopt;
    const QByteArray& bytes = *read;
    // The mark is dropped so the text does not start with U+FEFF.
    if (bytes.startsWith(utf8Mark))
        return QString::fromUtf8(bytes.sliced(utf8Mark.size()));
    return isValidUtf8(bytes) ? QString::fromUtf8(bytes) : fromCodePage(bytes);
}

QByteArray exchangeBytes(const QString& text)
{
    if (fitsCodePage(text))
        return toCodePage(text);
    return utf8Mark.toByteArray() + text.toUtf8();
}

std::optional<QString> writeExchangeFile(const QString& path, const QByteArray& bytes)
{
    // DurableFile reports a failure as a non-empty text, which is wrapped here to name the file.
    const QString problem = DurableFile::writeWholeFile(path, bytes);
    if (!problem.isEmpty())
        return writeProblem(path, problem);
    return std::nullopt;
}

} // namespace nw
