#pragma once

#include "types/common/KindStorage.h"

#include "store/NodeData.h"
#include "store/Outcome.h"
#include "store/PackageReader.h"

#include <QByteArray>
#include <QSet>
#include <QString>

#include <optional>

namespace pugi {
class xml_node;
}

namespace nw {

class Package;
class XmlPart;

// The content of document items: one package member per item ("Rich\rch<ID>.Mzx", written at
// once when the item is stored) and one small record per item in Rich.xml holding the caret
// position of the last store (and, in old packages, the content itself as "nwMemo2").
//
// A protected item's member is an RTF document whose text is the item's RTF enciphered with the
// content cipher under the item's password, so formatting, pictures and every character survive;
// members written by older writers, which enciphered the plain text, read as plain text.
class RichStorage : public KindStorage<DocumentItem>, public ContentMemberNames<DocumentItem>
{
public:
    explicit RichStorage(Package& package);

    // A failed outcome: the member exists but cannot be read (the error names it); the content
    // is then the legacy field or nothing, and the member must not be stored over unasked.
    struct Content : Outcome
    {
        QByteArray rtf; // the document when it is RTF
        QString text;   // the document when it is plain text (rtf empty)
        bool found = false;
        std::optional<int> caretLine;
        std::optional<int> caretColumn;
    };

    // The member, deciphered for a protected item; when it is missing, unreadable or empty, the
    // legacy "nwMemo2" of the item's record. The caret comes from the record.
    Content ShowItem(const TNodeData& item);

    // Reading the documents of many items (a search) without looking through every record for
    // each: the member already read (one opening of the package file serves them all), and
    // whether the item's record may hold old content, as itemsWithLegacyContent() told once for
    // all of them. No caret is given.
    Content readContent(const TNodeData& item, const MemberRead& member, bool hasLegacyRecord);
    // The items whose record still holds the content itself ("nwMemo2", old packages).
    QSet<qint32> itemsWithLegacyContent();
    // The member's content alone (deciphered for a protected item), without the old content of
    // the record: it reads nothing of the package but its options, so a search may run it on
    // another thread while the package does not change.
    Content memberContent(const TNodeData& item, const MemberRead& member) const;

    // Writes the member (enciphered for a protected item), then replaces the item's record at the
    // end of the list. A member that cannot be written leaves the record as it was.
    Outcome StoreItem(const TNodeData& item, const QByteArray& rtf, int caretLine, int caretColumn);
    // The same, but the member goes into the package with the next save, in one commit with the
    // item list (a new item and its content are written together or not at all).
    void storeItemWithNextSave(const TNodeData& item, const QByteArray& rtf, int caretLine, int caretColumn);
    // Many new documents (an import) in one commit of the package file, each with its caret at
    // the start: every member written and every record replaced, or nothing changed.
    struct NewDocument
    {
        TNodeData item;
        QByteArray rtf;
    };
    Outcome storeNewItems(const std::vector<NewDocument>& documents);

    // Removes the first record of the item; nothing happens when there is none.
    void DeleteRichRecord(qint32 itemId);

private:
    QByteArray memberBytes(const TNodeData& item, const QByteArray& rtf) const;
    void replaceRecord(const TNodeData& item, int caretLine, int caretColumn);
    Content showContent(const TNodeData& item, const MemberRead& member, pugi::xml_node record);
    Content readLegacy(const TNodeData& item);
};

} // namespace nw
