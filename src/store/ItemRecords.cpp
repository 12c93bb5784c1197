/*
 * Translates between TNodeData and the records of the Main.xml list. Writers put the name first,
 * encoded with a marker chosen from the mode or from the data, and then the other fields; writes
 * to an existing record go through recordOfItem, which checks the XmlID against the stored ID.
 * Readers share readFields and then fill ID, parent, caption and position in their own way:
 * ReadItemRecord decodes the name and refuses a record without ID or parent, while FindItemRecord
 * keeps the stored name. Lookups by ID use the list's position table, so they reach the first
 * record of an ID.
 */
#include "ItemRecords.h"

#include "CodePage.h"
#include "StoredText.h"

namespace nw {

namespace {

void writeName(TXMLNWRootDef& record, const QString& caption, qint32 wantedMarker)
{
    // An empty caption is stored as whatever unnamedCaption() gives, so the marker is chosen for
    // that text and not for the empty one.
    const QString name = caption.isEmpty() ? unnamedCaption() : caption;
    // The marker is settled before encoding because encodeItemName needs it. The same marker goes
    // into nwEncoded so that a reader decodes the name with the scheme it was written in.
    const qint32 marker = markerForName(name, wantedMarker);
    record.setNwName(encodeItemName(name, marker));
    record.setNwEncoded(marker);
}

void writeFieldsAfterName(TXMLNWRootDef& record, const TNodeData& data, qint32 parentOverride)
{
    record.setNwItemID(data.ItemID);
    record.setNwItemType(data.ItemType);
    record.setNwForeignKeyID(data.ForeignKeyID);
    record.setNwCreationDate(data.CreationDate);
    record.setNwModifyDate(data.ModifyDate);
    // parentFromData (-1) writes data.ParentID; any other value wins, e.g. an override of 7 writes
    // 7 whatever the data holds.
    record.setNwParentID(parentOverride == parentFromData ? data.ParentID : parentOverride);
    record.setNwIcon(data.Icon);
    record.setNwPassword(data.Password);
}

// The record at the data's XmlID, when it is there and belongs to the item: a write that would
// land on another item's record (a stale XmlID) is refused.
std::optional<TXMLNWRootDef> recordOfItem(TXMLNWRootListDef& list, const TNodeData& data, QString& problem)
{
    if (data.XmlID < 0 || data.XmlID >= list.count()) {
        problem = QStringLiteral("Main.xml has no record %1 for item %2").arg(data.XmlID).arg(data.ItemID);
        return std::nullopt;
    }
    TXMLNWRootDef record = list.record(data.XmlID);
    const std::optional<qint32> storedId = record.getNwItemID();
    if (storedId && *storedId != data.ItemID) {
        problem = QStringLiteral("Main.xml record %1 belongs to item %2, not %3")
                      .arg(data.XmlID)
                      .arg(*storedId)
                      .arg(data.ItemID);
        return std::nullopt;
    }
    return record;
}

TNodeData readFields(TXMLNWRootDef& record)
{
    TNodeData data;
    // Missing or unreadable elements fall back: numbers to 0, the marker to PlainTextMarker. ID,
    // parent, caption and XmlID are left to the caller.
    data.ItemType = record.getNwItemType().value_or(0);
    data.ForeignKeyID = record.getNwForeignKeyID().value_or(0);
    data.CreationDate = record.getNwCreationDate();
    data.ModifyDate = record.getNwModifyDate();
    data.Icon = record.getNwIcon().value_or(0);
    data.Password = record.getNwPassword();
    data.Encoded = record.getNwEncoded().value_or(PlainTextMarker);
    return data;
}

} // namespace

// For example, wanting CodePageMarker for a name with a character outside the code page gives
// Utf16Marker; wanting Utf16Marker keeps it; any other wanted value gives PlainTextMarker.
qint32 markerForName(const QString& name, qint32 wantedMarker)
{
    if (wantedMarker == CodePageMarker && !fitsCodePage(name))
        return Utf16Marker;
    if (wantedMarker == CodePageMarker || wantedMarker == Utf16Marker)
        return wantedMarker;
    return PlainTextMarker;
}

void AppendItemRecord(TXMLNWRootListDef& list, const TNodeData& data, qint32 parentOverride, int language)
{
    TXMLNWRootDef record = list.append();
    writeName(record, data.Caption, markerForLanguage(language));
    writeFieldsAfterName(record, data, parentOverride);
}

Outcome WriteItemRecord(TXMLNWRootListDef& list, const TNodeData& data, qint32 parentOverride)
{
    QString problem;
    std::optional<TXMLNWRootDef> record = recordOfItem(list, data, problem);
    if (!record)
        return Outcome::failure(problem);
    // Encoded with the marker the item was read with, so the record keeps its scheme unless
    // markerForName must move it to UTF-16.
    writeName(*record, data.Caption, data.Encoded);
    writeFieldsAfterName(*record, data, parentOverride);
    return {};
}

Outcome RenameItemRecord(TXMLNWRootListDef& list, const TNodeData& data, int language)
{
    QString problem;
    std::optional<TXMLNWRootDef> record = recordOfItem(list, data, problem);
    if (!record)
        return Outcome::failure(problem);
    writeName(*record, data.Caption, markerForLanguage(language));
    writeFieldsAfterName(*record, data, parentFromData);
    return {};
}

void AppendRawRecord(const TNodeData& data, TXMLNWRootListDef& list, qint32 idOverride)
{
    TXMLNWRootDef record = list.append();
    // The caption is stored without encodeItemName and the marker is copied unchecked, so the
    // caller must pass text already in that marker's form. A negative idOverride keeps
    // data.ItemID.
    record.setNwName(data.Caption);
    record.setNwItemID(idOverride >= 0 ? idOverride : data.ItemID);
    record.setNwItemType(data.ItemType);
    record.setNwForeignKeyID(data.ForeignKeyID);
    record.setNwCreationDate(data.CreationDate);
    record.setNwModifyDate(data.ModifyDate);
    record.setNwParentID(data.ParentID);
    record.setNwIcon(data.Icon);
    record.setNwPassword(data.Password);
    record.setNwEncoded(data.Encoded);
}

std::optional<TNodeData> ReadItemRecord(int position, TXMLNWRootListDef& list)
{
    // list.record throws std::out_of_range for a position outside the list.
    TXMLNWRootDef record = list.record(position);
    const std::optional<qint32> id = record.getNwItemID();
    const std::optional<qint32> parent = record.getNwParentID();
    if (!id || !parent)
        return std::nullopt;
    TNodeData data = readFields(record);
    data.ItemID = *id;
    data.ParentID = *parent;
    // Decoded only after readFields, because the marker comes from the record's nwEncoded.
    data.Caption = DecodeStoredText(record.getNwName(), data.Encoded);
    data.XmlID = position;
    return data;
}

int findRecordPosition(qint32 itemId, TXMLNWRootListDef& list)
{
    return list.positionOf(itemId);
}

TNodeData FindItemRecord(qint32 itemId, TXMLNWRootListDef& list)
{
    // Unlike ReadItemRecord, a missing parent reads as 0 here, the caption stays encoded and XmlID
    // is not set.
    const int position = findRecordPosition(itemId, list);
    if (position < 0) {
        TNodeData missing;
        missing.ItemID = -1;
        return missing;
    }
    TXMLNWRootDef record = list.record(position);
    TNodeData data = readFields(record);
    data.ItemID = itemId;
    data.ParentID = record.getNwParentID().value_or(0);
    data.Caption = record.getNwName();
    return data;
}

bool UpdateRecordByID(const TNodeData& data, qint32 oldId, TXMLNWRootListDef& list, qint32 newId)
{
    // Leaves nwEncoded alone and writes the caption raw, so the caller must pass it already
    // encoded. Rewriting an ID that was there makes the list rebuild its position table on the
    // next lookup.
    const int position = findRecordPosition(oldId, list);
    if (position < 0)
        return false;
    TXMLNWRootDef record = list.record(position);
    record.setNwName(data.Caption);
    record.setNwItemID(newId >= 0 ? newId : data.ItemID);
    record.setNwItemType(data.ItemType);
    record.setNwForeignKeyID(data.ForeignKeyID);
    record.setNwCreationDate(data.CreationDate);
    record.setNwModifyDate(data.ModifyDate);
    record.setNwPassword(data.Password);
    record.setNwIcon(data.Icon);
    // A negative ParentID leaves the stored parent unchanged.
    if (data.ParentID >= 0)
        record.setNwParentID(data.ParentID);
    return true;
}

bool ReparentFirstChild(qint32 oldParentId, qint32 newParentId, TXMLNWRootListDef& list)
{
    // A linear scan that moves only the first record naming oldParentId; a record without a parent
    // compares unequal and is passed over.
    for (int i = 0; i < list.count(); ++i) {
        TXMLNWRootDef record = list.record(i);
        if (record.getNwParentID() == oldParentId) {
            record.setNwParentID(newParentId);
            return true;
        }
    }
    return false;
}

std::optional<TNodeData> ReadItemRecordById(qint32 itemId, TXMLNWRootListDef& list)
{
    const int position = findRecordPosition(itemId, list);
    // ReadItemRecord can still give nullopt when the found record has no readable parent.
    return position >= 0 ? ReadItemRecord(position, list) : std::nullopt;
}

} // namespace nw
