#pragma once

#include "MainList.h"
#include "NodeData.h"
#include "Outcome.h"

#include <optional>

namespace nw {

// The record operations that keep Main.xml in step with the items. A parent override of -1
// takes nwParentID from the data; any other value is written as nwParentID.
constexpr qint32 parentFromData = -1;

// The marker a name is written with. A name that Windows-1252 cannot hold moves from marker 1 to
// marker 2 rather than lose characters.
qint32 markerForName(const QString& name, qint32 wantedMarker);

// A new record, name and marker by the mode ("Language").
void AppendItemRecord(TXMLNWRootListDef& list, const TNodeData& data, qint32 parentOverride, int language);
// Rewrites the record at XmlID, name by the data's marker. Refused when there is no record there
// or it belongs to another item (a stale XmlID).
Outcome WriteItemRecord(TXMLNWRootListDef& list, const TNodeData& data, qint32 parentOverride);
// After an in-place rename: like WriteItemRecord, but the name encoded by the mode.
Outcome RenameItemRecord(TXMLNWRootListDef& list, const TNodeData& data, int language);
// Texts exactly as they stand (already encoded); the ID override is used when it is 0 or more.
void AppendRawRecord(const TNodeData& data, TXMLNWRootListDef& list, qint32 idOverride);

// Every element of the record at the position, the name decoded by its marker. A record whose
// ID or parent cannot be read gives nullopt (such a record gets no node); an unreadable type,
// icon, foreign key or marker reads as 0. XmlID is the position; AccessMark stays empty.
std::optional<TNodeData> ReadItemRecord(int position, TXMLNWRootListDef& list);
// The first record of the ID with its name as stored; ItemID -1 when no record has the ID.
TNodeData FindItemRecord(qint32 itemId, TXMLNWRootListDef& list);
// The first record of the ID, read as ReadItemRecord reads it; nullopt when no record has it.
std::optional<TNodeData> ReadItemRecordById(qint32 itemId, TXMLNWRootListDef& list);
// Position of the first record of the ID, or -1.
int findRecordPosition(qint32 itemId, TXMLNWRootListDef& list);

bool UpdateRecordByID(const TNodeData& data, qint32 oldId, TXMLNWRootListDef& list, qint32 newId);
bool ReparentFirstChild(qint32 oldParentId, qint32 newParentId, TXMLNWRootListDef& list);

} // namespace nw
