#pragma once

#include "types/common/KindStorage.h"

#include "store/NodeData.h"
#include "store/Outcome.h"
#include "store/PackageReader.h"

#include <QString>

namespace nw {

class Package;
class XmlPart;

// The flat copy of one record of Syn.xml.
struct rSyntax
{
    qint32 ItemID = 0;
    qint32 HighLight = 0; // the position in the language list (SyntaxLanguages)
    qint32 HighLightSub = 0;
};

// The content of syntax items: one package member per item ("Syn\syn<ID>.syn", written at once
// when the item is stored, in the form of SyntaxMember) and one record per item in Syn.xml naming
// the highlighter it was last shown with.
//
// A protected item's member holds the text enciphered with the content cipher under the item's
// password, its lines joined by CR LF: as Windows-1252 bytes when every character fits (what
// other writers of the format read), otherwise as UTF-8 after a UTF-8 byte-order mark, so no
// character is lost. Reading takes a deciphered text that starts with the mark as UTF-8.
class SyntaxStorage : public KindStorage<SyntaxItem>, public ContentMemberNames<SyntaxItem>
{
public:
    explicit SyntaxStorage(Package& package);

    // A failed outcome: the member exists but cannot be read (the error names it); the text is
    // then empty and the member must not be stored over unasked.
    struct Content : Outcome
    {
        QString text; // lines joined by LF
        bool found = false;
    };
    // The member's text, deciphered for a protected item; nothing found when it is missing or
    // empty.
    Content ShowItem(const TNodeData& item);
    // The same with the member already read: a search reads the members of many items through
    // one opening of the package file.
    Content ShowItem(const TNodeData& item, const MemberRead& member);
    // Writes the text as the item's member (lines may end in CR LF, LF or CR), enciphered for a
    // protected item.
    Outcome StoreItem(const TNodeData& item, const QString& text);
    // The same, but the member goes into the package with the next save, in one commit with the
    // item list (a new item and its content are written together or not at all).
    void storeItemWithNextSave(const TNodeData& item, const QString& text);

    // The first record of the item, or one of zeros; a highlighter position outside the list
    // reads as 0 ("Text").
    rSyntax ReadSynRecord(qint32 itemId);
    // Removes the first record of the item; nothing happens when there is none.
    void DeleteSynRecord(qint32 itemId);
    // A new record at the end: "nwItemID", "HighLight", "HighLightSub", in this order.
    void AppendSynRecord(const rSyntax& record);
    // What leaving a modified item does to its record: the old one goes, a new one with the
    // highlighter position is appended.
    void replaceRecord(qint32 itemId, qint32 highLight);

private:
    QByteArray memberBytes(const TNodeData& item, const QString& text) const;
};

} // namespace nw
