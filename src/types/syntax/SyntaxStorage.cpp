/*
 * Keeps syntax items' text as package members and their highlighter choice as records of the type
 * part. Member bytes always pass through SyntaxMember's RTF form. For a protected item, the text
 * is first turned into plain bytes and enciphered under the item's key, and reading reverses those
 * steps. ReadSynRecord reads the first record for an item, and replaceRecord deletes that record
 * before appending the new one.
 */
#include "SyntaxStorage.h"

#include "SyntaxLanguages.h"
#include "SyntaxMember.h"

#include "store/Ciphers.h"
#include "store/CodePage.h"
#include "store/ContentMembers.h"
#include "store/Package.h"
#include "store/TypeRecords.h"

namespace nw {

namespace {

// A protected text as the cipher takes it: lines joined by CR LF (as the Windows program joins
// its editor's lines), Windows-1252 when every character fits, otherwise marked UTF-8.
QByteArray plainBytesOf(const QString& text)
{
    QString lines = text;
    // Line ends are brought to LF first so an existing CR LF does not become CR CR LF: "a\r\nb\rc"
    // becomes "a\r\nb\r\nc".
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    lines.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    if (fitsCodePage(lines))
        return toCodePage(lines);
    return utf8Mark.toByteArray() + lines.toUtf8();
}

QString textOfPlainBytes(const QByteArray& bytes)
{
    QString text = bytes.startsWith(utf8Mark) ? QString::fromUtf8(bytes.sliced(utf8Mark.size())) : fromCodePage(bytes);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace

SyntaxStorage::SyntaxStorage(Package& package) : KindStorage(package) {}

SyntaxStorage::Content SyntaxStorage::ShowItem(const TNodeData& item)
{
    return ShowItem(item, package_.readMember(memberName(item.ItemID)));
}

SyntaxStorage::Content SyntaxStorage::ShowItem(const TNodeData& item, const MemberRead& read)
{
    Content content;
    // The read's outcome is copied in, so a failed read returns its error with an empty text.
    static_cast<Outcome&>(content) = read;
    if (!read.ok || !read.bytes || read.bytes->isEmpty())
        return content;
    const QString stored = SyntaxMember::read(*read.bytes);
    if (item.isProtected()) {
        QByteArray plain = decipherContentBytes(stored, keyText(item));
        content.text = textOfPlainBytes(plain);
        // The deciphered bytes are overwritten once the text has been taken from them.
        plain.fill('\0');
    } else {
        content.text = stored;
    }
    // A member that deciphers to no text also counts as not found.
    content.found = !content.text.isEmpty();
    return content;
}

QByteArray SyntaxStorage::memberBytes(const TNodeData& item, const QString& text) const
{
    if (!item.isProtected())
        return SyntaxMember::write(text);
    QByteArray plain = plainBytesOf(text);
    const QString enciphered = encipherContentBytes(plain, keyText(item));
    plain.fill('\0');
    return SyntaxMember::write(enciphered);
}

Outcome SyntaxStorage::StoreItem(const TNodeData& item, const QString& text)
{
    return package_.writeMember({memberWriterName(item.ItemID), memberBytes(item, text)});
}

void SyntaxStorage::storeItemWithNextSave(const TNodeData& item, const QString& text)
{
    package_.stageMemberForSave({memberWriterName(item.ItemID), memberBytes(item, text)});
}

rSyntax SyntaxStorage::ReadSynRecord(qint32 itemId)
{
    rSyntax record;
    const pugi::xml_node found = findTypeRecord(part(), partInfo(), itemId);
    // With no record, the returned one keeps ItemID 0.
    if (!found)
        return record;
    record.ItemID = itemId;
    record.HighLight = SyntaxLanguages::validPosition(childInt(found, "HighLight").value_or(0));
    record.HighLightSub = childInt(found, "HighLightSub").value_or(0);
    return record;
}

void SyntaxStorage::DeleteSynRecord(qint32 itemId)
{
    removeTypeRecord(part(), partInfo(), itemId);
}

void SyntaxStorage::AppendSynRecord(const rSyntax& record)
{
    pugi::xml_node appended = appendTypeRecord(part(), partInfo(), record.ItemID);
    setChildInt(appended, "HighLight", record.HighLight);
    setChildInt(appended, "HighLightSub", record.HighLightSub);
}

void SyntaxStorage::replaceRecord(qint32 itemId, qint32 highLight)
{
    DeleteSynRecord(itemId);
    // The new record always carries a HighLightSub of 0, whatever the old one held.
    AppendSynRecord({itemId, SyntaxLanguages::validPosition(highLight), 0});
}

} // namespace nw
