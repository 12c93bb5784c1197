/*
 * Chooses a contact file format by file suffix and reads or writes contacts in it. CSV is read
 * through the exchange-file reader and decoder into readContactsCsv, and written by
 * writeContactsCsv under a layout. vCards go through readVCards and writeVCards.
 */
#include "ContactFile.h"

#include "ContactCsv.h"
#include "VCard.h"

#include "types/common/ExchangeFile.h"
#include "types/common/TextDecoding.h"

#include <QFile>
#include <QFileInfo>

namespace nw {

std::optional<ContactFileFormat> contactFileFormatOf(const QString& path)
{
    // The suffix matches in any letter case, so "People.VCF" is a vCard; any other suffix gives no
    // format.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("csv"))
        return ContactFileFormat::Csv;
    if (suffix == QLatin1String("vcf") || suffix == QLatin1String("vcard"))
        return ContactFileFormat::VCard;
    return std::nullopt;
}

ContactFileRead readContactFile(const QString& path, ContactFileFormat format, const QString& codePage)
{
    ContactFileRead read;
    if (format == ContactFileFormat::Csv) {
        QString problem;
        // codePage is used only to decode CSV bytes.
        const std::optional<QByteArray> bytes = readExchangeBytes(path, problem);
        if (!bytes)
            return {{}, problem};
        read = readContactsCsv(decodeExchangeBytes(*bytes, codePage).text);
    } else {
        // A card of version 2.1 names the character set of each value: the bytes go in as they are.
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {{}, readProblem(path, file.errorString())};
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return {{}, readProblem(path, file.errorString())};
        read = readVCards(bytes);
    }
    // A reader's problem gets the path in front, as "path: problem"; the early returns above skip
    // this step.
    if (!read.ok())
        read.problem = QStringLiteral("%1: %2").arg(path, read.problem);
    return read;
}

QByteArray contactFileBytes(const std::vector<Contact>& contacts, ContactFileFormat format, ContactCsvLayout layout)
{
    // The layout matters only for CSV.
    return format == ContactFileFormat::Csv ? writeContactsCsv(contacts, layout) : writeVCards(contacts);
}

} // namespace nw
