/*
 * Reads and writes the content of document items. Each item has a package member holding RTF or
 * text, enciphered for protected items, and an XML record with the caret and, in old packages, the
 * content. Reading takes the member through memberContent, falls back to readLegacy when that
 * gives nothing usable, and adds the caret from the record. Storing writes the member and replaces
 * the record only if that succeeds, or stages the member for the next save.
 */
#include "RichStorage.h"

#include "RtfReader.h"
#include "RtfWriter.h"

#include "store/Base64.h"
#include "store/Ciphers.h"
#include "store/CodePage.h"
#include "store/ContentMembers.h"
#include "store/Package.h"
#include "store/TypeRecords.h"

#include <QTextDocument>

namespace nw {

namespace {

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
    // The reserve leaves room for one CR per LF, as in "a\nb" becoming "a\r\nb".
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
    // The reader's result is ignored, and only the text it leaves decides.
    RtfReader::readText(rtf, text);
    return text.isEmpty();
}

} // namespace

RichStorage::RichStorage(Package& package) : KindStorage(package) {}

RichStorage::Content RichStorage::ShowItem(const TNodeData& item)
{
    return showContent(item, package_.readMember(memberName(item.ItemID)),
                       findTypeRecord(part(), partInfo(), item.ItemID));
}

RichStorage::Content RichStorage::readContent(const TNodeData& item, const MemberRead& member, bool hasLegacyRecord)
{
    return showContent(item, member,
                       hasLegacyRecord ? findTypeRecord(part(), partInfo(), item.ItemID) : pugi::xml_node());
}

QSet<qint32> RichStorage::itemsWithLegacyContent()
{
    QSet<qint32> items;
    forEachRecord(part().root(), partInfo().recordElement, [&](pugi::xml_node record) {
        const std::optional<qint32> id = childInt(record, partInfo().itemIdElement);
        // Only a record with an item id and a non-empty nwMemo2 counts.
        if (id && *record.child("nwMemo2").child_value())
            items.insert(*id);
    });
    return items;
}

RichStorage::Content RichStorage::showContent(const TNodeData& item, const MemberRead& member, pugi::xml_node record)
{
    Content content = memberContent(item, member);
    // The member's outcome is kept and put back after any legacy fallback, so a damaged member
    // still reports its error.
    const Outcome read = content;
    // An old package may hold the content in the record while the member is empty.
    const bool hasLegacy = record && record.child("nwMemo2") && *record.child("nwMemo2").child_value();
    // With no member content and no legacy field, the result is an empty Content with found false.
    if (!content.found ||
        (hasLegacy && content.text.isEmpty() && (content.rtf.isEmpty() || isEmptyDocument(content.rtf))))
        content = hasLegacy ? readLegacy(item) : Content{};
    static_cast<Outcome&>(content) = read;
    // The caret fields stay unset when there is no record or the record lacks them.
    if (record) {
        content.caretLine = childInt(record, "nwLastPositionY");
        content.caretColumn = childInt(record, "nwLastPositionX");
    }
    return content;
}

RichStorage::Content RichStorage::memberContent(const TNodeData& item, const MemberRead& read) const
{
    if (!read.ok) {
        // The legacy field is the fall-back, but the damage is told: an editor that showed an
        // empty page here would store it over the damaged member at the first keystroke.
        Content unreadable;
        static_cast<Outcome&>(unreadable) = read;
        return unreadable;
    }
    const std::optional<QByteArray>& bytes = read.bytes;
    // The default Content has found false, which lets showContent try the legacy field.
    if (!bytes || bytes->isEmpty())
        return {};
    if (!item.isProtected())
        return contentOf(*bytes);
    // The member's plain text is taken out, deciphered with the item's key, turned back into bytes
    // through the code page and then read as RTF or text.
    const QString deciphered = DecipherContent(plainTextOf(*bytes), keyText(item));
    return contentOf(toCodePage(deciphered));
}

RichStorage::Content RichStorage::readLegacy(const TNodeData& item)
{
    const pugi::xml_node record = findTypeRecord(part(), partInfo(), item.ItemID);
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
    // Deleting before appending moves the item's record to the end of the list.
    DeleteRichRecord(item.ItemID);
    pugi::xml_node record = appendTypeRecord(part(), partInfo(), item.ItemID);
    setChildInt(record, "nwLastPositionX", caretColumn);
    setChildInt(record, "nwLastPositionY", caretLine);
}

Outcome RichStorage::StoreItem(const TNodeData& item, const QByteArray& rtf, int caretLine, int caretColumn)
{
    const Outcome written = package_.writeMember({memberWriterName(item.ItemID), memberBytes(item, rtf)});
    // The record changes only after the member is written.
    if (written.ok)
        replaceRecord(item, caretLine, caretColumn);
    return written;
}

Outcome RichStorage::storeNewItems(const std::vector<NewDocument>& documents)
{
    std::vector<MemberWrite> writes;
    writes.reserve(documents.size());
    for (const NewDocument& document : documents)
        writes.push_back({memberWriterName(document.item.ItemID), memberBytes(document.item, document.rtf)});
    // All members go in one write, and each record gets caret 0, 0 only if that write succeeds.
    const Outcome written = package_.writeMembers(writes);
    if (written.ok) {
        for (const NewDocument& document : documents)
            replaceRecord(document.item, 0, 0);
    }
    return written;
}

void RichStorage::storeItemWithNextSave(const TNodeData& item, const QByteArray& rtf, int caretLine, int caretColumn)
{
    // The record is replaced at once, while the member waits for the save.
    package_.stageMemberForSave({memberWriterName(item.ItemID), memberBytes(item, rtf)});
    replaceRecord(item, caretLine, caretColumn);
}

void RichStorage::DeleteRichRecord(qint32 itemId)
{
    removeTypeRecord(part(), partInfo(), itemId);
}

} // namespace nw
