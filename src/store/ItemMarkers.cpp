/*
 * Keeps an item's encoding marker in Main.xml and the texts its kind stores under that marker in
 * step. A text is re-encoded only when the two markers store texts differently. The texts in the
 * kind's part are moved first, and then the record naming the marker is written. When the record
 * write fails, the texts are moved back, so the record and the texts never name different markers.
 */
#include "ItemMarkers.h"

#include "ItemKinds.h"
#include "ItemRecords.h"
#include "Package.h"
#include "StoredText.h"
#include "TypeRecords.h"

namespace nw {

namespace {

// Every marker other than 1 and 2 stores a text unchanged: they all read the same.
qint32 formOf(qint32 marker)
{
    // For example, any two markers other than the code-page and UTF-16 markers compare the same,
    // so moving between them rewrites nothing.
    return marker == CodePageMarker || marker == Utf16Marker ? marker : qint32(PlainTextMarker);
}

bool sameForm(qint32 a, qint32 b)
{
    return formOf(a) == formOf(b);
}

void recode(pugi::xml_node record, MarkedTextElements elements, qint32 from, qint32 to)
{
    // Each text is decoded with the old marker and encoded with the new one. Elements the record
    // lacks are skipped, so no empty element is added.
    for (const char* element : elements) {
        if (record.child(element))
            setChildText(record, element, EncodeStoredText(DecodeStoredText(childText(record, element), from), to));
    }
}

// The texts the item keeps in its kind's part, moved from one marker to another. Refused when the
// part cannot be read: its texts are then kept as they are.
Outcome moveMarkedTexts(Package& package, qint32 itemType, qint32 itemId, qint32 from, qint32 to)
{
    const ItemKind* kind = itemKind(itemType);
    // There is nothing to move for an unknown type, a kind without a part (the folder or the
    // catalog), two markers of the same form, or a kind that keeps no texts under the marker.
    if (!kind || !kind->typePart || sameForm(from, to) || !keepsMarkedTexts(*kind))
        return {};
    XmlPart& part = package.LoadTypePart(itemType);
    if (part.isDamaged()) {
        return Outcome::failure(QStringLiteral("%1 cannot be read, so the texts of item %2 cannot take the encoding "
                                               "its name needs")
                                    .arg(QString::fromLatin1(kind->typePart->memberName))
                                    .arg(itemId));
    }
    const pugi::xml_node record = findTypeRecord(part, *kind->typePart, itemId);
    // An item with no record in its part has no texts to move, so this counts as success.
    if (!record)
        return {};
    recode(record, kind->markedTexts, from, to);
    // Nested records, such as a calendar's entries, are recoded with their own element lists.
    for (const NestedRecordInfo& nested : kind->nestedRecords) {
        forEachRecord(record.child(nested.listElement), nested.recordElement,
                      [&](pugi::xml_node each) { recode(each, nested.markedTexts, from, to); });
    }
    package.setModified(true);
    return {};
}

// The marker that holds the item's name: `marker` itself, or UTF-16 where Windows-1252 cannot.
qint32 markerHoldingName(const TNodeData& item, qint32 marker)
{
    return markerForName(item.Caption.isEmpty() ? unnamedCaption() : item.Caption, marker);
}

// The item's record names `marker`, its texts moved there from `texts`. Nothing changes when
// either step is refused.
Outcome recordMarker(Package& package, TNodeData& item, qint32 texts, qint32 marker, qint32 parentOverride)
{
    // The texts move first. If that is refused, the record is never written.
    if (const Outcome moved = moveMarkedTexts(package, item.ItemType, item.ItemID, texts, marker); !moved.ok)
        return moved;
    const qint32 before = item.Encoded;
    item.Encoded = marker;
    // On a failed write, the marker is restored and the texts are moved back, so the record and
    // the texts agree again.
    if (const Outcome written = WriteItemRecord(package.mainList(), item, parentOverride); !written.ok) {
        item.Encoded = before;
        if (const Outcome undone = moveMarkedTexts(package, item.ItemType, item.ItemID, marker, texts); !undone.ok)
            return Outcome::failure(
                QStringLiteral("%1; its texts could not be put back either: %2").arg(written.error, undone.error));
        return written;
    }
    package.setModified(true);
    return {};
}

} // namespace

Outcome markerFollowsTexts(Package& package, TNodeData& item)
{
    std::optional<TNodeData> record = ReadItemRecordById(item.ItemID, package.mainList());
    if (!record)
        return {};
    const qint32 written = item.Encoded;
    // The search starts from the marker the texts were just written in. It moves to UTF-16 only
    // when the name does not fit that marker.
    const qint32 marker = markerHoldingName(*record, written);
    // For example, if the texts were written in UTF-16 and the record already names UTF-16,
    // nothing is rewritten. If both use the code page but the name needs UTF-16, the texts and the
    // record move.
    if (sameForm(marker, written) && sameForm(marker, record->Encoded)) {
        item.Encoded = record->Encoded;
        return {};
    }
    // The record read from Main.xml is written, not the caller's item. The caller's item takes
    // only the resulting marker.
    if (const Outcome recorded = recordMarker(package, *record, written, marker, parentFromData); !recorded.ok)
        return recorded;
    item.Encoded = record->Encoded;
    return {};
}

Outcome moveItemMarker(Package& package, TNodeData& item, qint32 marker)
{
    std::optional<TNodeData> record = ReadItemRecordById(item.ItemID, package.mainList());
    if (!record)
        return Outcome::failure(QStringLiteral("Main.xml has no record for item %1").arg(item.ItemID));
    // The texts move from the marker the record names now to the one that holds the name, starting
    // from the marker asked for.
    if (const Outcome recorded =
            recordMarker(package, *record, record->Encoded, markerHoldingName(*record, marker), parentFromData);
        !recorded.ok)
        return recorded;
    item.Encoded = record->Encoded;
    return {};
}

Outcome writeRenamedItem(Package& package, TNodeData& item, qint32 wanted, qint32 parentOverride)
{
    const ItemKind* kind = itemKind(item.ItemType);
    const qint32 texts = item.Encoded;
    // A kind that keeps texts under its marker starts from the marker those texts are in and
    // ignores wanted. Other kinds start from wanted.
    const qint32 marker = markerHoldingName(item, kind && keepsMarkedTexts(*kind) ? texts : wanted);
    return recordMarker(package, item, texts, marker, parentOverride);
}

} // namespace nw
