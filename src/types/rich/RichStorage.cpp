#include "RichStorage.h"

#include "RtfReader.h"
#include "RtfWriter.h"

#include "store/ArchiveError.h"
#include "store/Base64.h"
#include "store/Ciphers.h"
#include "store/CodePage.h"
#include "store/Package.h"
#include "store/XmlPart.h"

#include <QTextDocument>

namespace nw {

namespace {

pugi::xml_node findRecord(const XmlPart& part, qint32 itemId)
{
    pugi::xml_node found;
    forEachRecord(part.root(), RichStorage::recordElement, [&](pugi::xml_node record) {
        if (found)
            return;
        const pugi::xml_node id = record.child("nwItemID");
        if (id && parseStoredInt(id.child_value()) == itemId)
            found = record;
    });
    return found;
}

// Text that is RTF becomes the RTF; anything else is the document's plain text.
RichStorage::Content contentOf(const QByteArray& bytes)
{
    RichStorage::Content content;
    content.found = true;
    if (looksLikeRtf(bytes))
        content.rtf = bytes;
    else
        content.text = isValidUtf8(bytes) ? QString::fromUtf8(bytes) : fromCodePage(bytes);
    return content;
}

// The text alone, with CR LF line ends: a protected member holds Base64 in lines of 76, so long
// documents make long wrappers, which neither a QTextDocument nor QString::replace handle in
// linear time.
QString plainTextOf(const QByteArray& rtf)
{
    QString text;
    if (!RtfReader::readText(rtf, text))
        return fromCodePage(rtf);
    QString withCrLf;
    withCrLf.reserve(text.size() + text.count(QLatin1Char('\n')));
    for (const QChar c : std::as_const(text)) {
        if (c == QLatin1Char('\n'))
            withCrLf.append(QLatin1Char('\r'));
        withCrLf.append(c);
    }
    return withCrLf;
}

bool isEmptyDocument(const QByteArray& rtf)
{
    QString text;
    RtfReader::readText(rtf, text);
    return text.isEmpty();
}

} // namespace

RichStorage::RichStorage(Package& package) : package_(package) {}

QString RichStorage::memberName(qint32 itemId)
{
    return QStringLiteral("Rich\\rch%1.Mzx").arg(itemId);
}

QString RichStorage::memberWriterName(qint32 itemId)
{
    return QLatin1Char('\\') + memberName(itemId);
}

XmlPart& RichStorage::LoadPart()
{
    return package_.LoadTypePart(DocumentItem);
}

QString RichStorage::keyText(const TNodeData& item) const
{
    return DecipherPassword(item.Password, package_.options().passPhrase);
}

RichStorage::Content RichStorage::readItem(const TNodeData& item)
{
    Content content = readMember(item);
    const QString damage = content.damage;
    const pugi::xml_node record = findRecord(LoadPart(), item.ItemID);
    // An old package may hold the content in the record while the member is empty.
    const bool hasLegacy = record && record.child("nwMemo2") && *record.child("nwMemo2").child_value();
    if (!content.found ||
        (hasLegacy && content.text.isEmpty() && (content.rtf.isEmpty() || isEmptyDocument(content.rtf))))
        content = hasLegacy ? readLegacy(item) : Content{};
    content.damage = damage;
    if (record) {
        content.caretLine = childInt(record, "nwLastPositionY");
        content.caretColumn = childInt(record, "nwLastPositionX");
    }
    return content;
}

RichStorage::Content RichStorage::readMember(const TNodeData& item)
{
    PackageArchive archive = package_.archive();
    std::optional<QByteArray> bytes;
    try {
        archive.SelectZipMode(ZipMode::Members);
        bytes = archive.readMember(memberName(item.ItemID));
    } catch (const ArchiveError& error) {
        // The legacy field is the fall-back, but the damage is told: an editor that showed an
        // empty page here would store it over the damaged member at the first keystroke.
        Content unreadable;
        unreadable.damage = error.message();
        return unreadable;
    }
    if (!bytes || bytes->isEmpty())
        return {};
    if (!item.isProtected())
        return contentOf(*bytes);
    const QString deciphered = DecipherContent(plainTextOf(*bytes), keyText(item));
    return contentOf(toCodePage(deciphered));
}

RichStorage::Content RichStorage::readLegacy(const TNodeData& item)
{
    const pugi::xml_node record = findRecord(LoadPart(), item.ItemID);
    if (!record)
        return {};
    const QString memo = childText(record, "nwMemo2");
    if (memo.isEmpty())
        return {};
    if (item.isProtected())
        return contentOf(toCodePage(DecipherContent(memo, keyText(item))));
    return contentOf(Base64DecodeToStream(memo));
}

QByteArray RichStorage::memberBytes(const TNodeData& item, const QByteArray& rtf) const
{
    if (!item.isProtected())
        return rtf;
    // The RTF is ASCII (everything else is escaped), so it passes the 8-bit cipher whole.
    return RtfWriter::writePlainText(EncipherContent(QString::fromLatin1(rtf), keyText(item)),
                                     QTextDocument().defaultFont());
}

void RichStorage::replaceRecord(const TNodeData& item, int caretLine, int caretColumn)
{
    DeleteRichRecord(item.ItemID);
    XmlPart& part = LoadPart();
    pugi::xml_node record = part.root().append_child(recordElement);
    setChildInt(record, "nwItemID", item.ItemID);
    setChildInt(record, "nwLastPositionX", caretColumn);
    setChildInt(record, "nwLastPositionY", caretLine);
}

void RichStorage::StoreItem(const TNodeData& item, const QByteArray& rtf, int caretLine, int caretColumn)
{
    PackageArchive archive = package_.archive();
    archive.SelectZipMode(ZipMode::Members);
    archive.writeMembers({{memberWriterName(item.ItemID), memberBytes(item, rtf)}});
    replaceRecord(item, caretLine, caretColumn);
}

void RichStorage::StoreItemWithNextSave(const TNodeData& item, const QByteArray& rtf, int caretLine, int caretColumn)
{
    package_.stageMemberForSave({memberWriterName(item.ItemID), memberBytes(item, rtf)});
    replaceRecord(item, caretLine, caretColumn);
}

void RichStorage::DeleteRichRecord(qint32 itemId)
{
    XmlPart& part = LoadPart();
    if (const pugi::xml_node record = findRecord(part, itemId))
        part.root().remove_child(record);
}

} // namespace nw
