/*
 * Converts a contact's address between its RTF form in addressRtf and plain text with "\n" line
 * breaks. An empty text and an empty RTF stand for each other.
 */
#include "ContactAddress.h"

#include "ContactStorage.h"

#include "types/rich/RtfReader.h"
#include "types/rich/RtfWriter.h"

#include <QRegularExpression>
#include <QTextDocument>

namespace nw {

QString addressText(const Contact& contact)
{
    if (contact.addressRtf.isEmpty())
        return {};
    QString text;
    if (!RtfReader::readText(contact.addressRtf, text))
        return {};
    // Qt's paragraph and line separators become "\n". Trailing breaks are then cut so that a
    // closing paragraph mark adds no empty last line.
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n')).replace(QChar::LineSeparator, QLatin1Char('\n'));
    while (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

void setAddressText(Contact& contact, const QString& text)
{
    if (text.isEmpty()) {
        contact.addressRtf.clear();
        return;
    }
    QString lines = text;
    // "\r\n" is tried before "\r", so a Windows line break becomes one "\n" rather than two.
    lines.replace(QRegularExpression(QStringLiteral("\\r\\n|\\r")), QStringLiteral("\n"));
    contact.addressRtf = RtfWriter::writePlainText(lines, QTextDocument().defaultFont());
}

} // namespace nw
