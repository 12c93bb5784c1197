/*
 * Keeps a calendar item's list of iCalendar sources inside the item's record in the calendar type
 * part, as NWRoot elements under an nwiCalItemz child, and keeps each source's file as a separate
 * package member. addSource picks an ID unused by any calendar record's sources. It writes the
 * file first and appends the record only after that succeeds. updateSource and removeSource change
 * only the record. replaceFile and file look for the member under the current name with an
 * underscore, or else under the older name without one. Each change to the XML marks the package
 * modified.
 */
#include "CalendarSources.h"

#include "CalendarXml.h"

#include "store/IdAllocation.h"
#include "store/ItemKinds.h"
#include "store/Package.h"
#include "store/TypeRecords.h"

namespace nw {

namespace {

using calendarxml::calendarPart;
using calendarxml::intOf;
using calendarxml::valueOf;

constexpr const char* sourceList = "nwiCalItemz";
constexpr const char* sourceElement = "NWRoot";

ICalSource sourceOf(pugi::xml_node node)
{
    ICalSource source;
    source.SourceID = intOf(node, "nwItemID");
    source.Name = valueOf(node, "nwName");
    source.Type = intOf(node, "nwType");
    source.AutoUpdate = intOf(node, "nwAutoUpdate");
    source.Color = valueOf(node, "nwColor");
    source.Source = valueOf(node, "nwSource");
    source.CalType = intOf(node, "nwCalType");
    return source;
}

// In the order the listing dialog has always written them; the ID first when the source is new.
void writeSource(pugi::xml_node node, const ICalSource& source)
{
    setChildText(node, "nwName", source.Name);
    setChildInt(node, "nwItemID", source.SourceID);
    setChildInt(node, "nwType", source.Type);
    setChildText(node, "nwColor", source.Color);
    setChildText(node, "nwSource", source.Source);
    setChildInt(node, "nwCalType", source.CalType);
    setChildInt(node, "nwAutoUpdate", source.AutoUpdate);
}

pugi::xml_node sourceNode(pugi::xml_node record, qint32 sourceId)
{
    pugi::xml_node found;
    // The first node with the ID wins. A null node comes back when no source has it.
    forEachRecord(record.child(sourceList), sourceElement, [&](pugi::xml_node node) {
        if (!found && intOf(node, "nwItemID") == sourceId)
            found = node;
    });
    return found;
}

} // namespace

CalendarSources::CalendarSources(Package& package) : package_(package) {}

QString CalendarSources::memberName(qint32 itemId, qint32 sourceId)
{
    // Item 12, source 3 gives "iCal\ics12_3". The older form below runs the numbers together, so
    // item 12 source 3 and item 1 source 23 both give "ics123".
    return QStringLiteral("iCal\\ics%1_%2").arg(itemId).arg(sourceId);
}

QString CalendarSources::olderMemberName(qint32 itemId, qint32 sourceId)
{
    return QStringLiteral("iCal\\ics%1%2").arg(itemId).arg(sourceId);
}

std::vector<ICalSource> CalendarSources::sources(qint32 itemId)
{
    std::vector<ICalSource> found;
    const pugi::xml_node record = findTypeRecord(package_.LoadTypePart(CalendarItem), calendarPart(), itemId);
    forEachRecord(record.child(sourceList), sourceElement,
                  [&](pugi::xml_node node) { found.push_back(sourceOf(node)); });
    return found;
}

CalendarSources::Added CalendarSources::addSource(qint32 itemId, const ICalSource& source, const QByteArray& fileText)
{
    Added added;
    XmlPart& part = package_.LoadTypePart(CalendarItem);
    pugi::xml_node record = findTypeRecord(part, calendarPart(), itemId);
    // Nothing is written when any of these fail. A missing name is the error reported, even when
    // the record is also unusable.
    if (part.isDamaged() || !record || source.Name.trimmed().isEmpty()) {
        added.ok = false;
        added.error = source.Name.trimmed().isEmpty() ? QStringLiteral("the source has no name")
                                                      : QStringLiteral("the calendar's record cannot be changed");
        return added;
    }
    // The IDs in use are gathered from the sources of every calendar record, not only this item's.
    // nullopt means no free ID is left.
    const std::optional<qint32> sourceId = allocateId(package_.counters().calendarSource, [&] {
        std::set<qint32> inUse;
        forEachRecord(part.root(), calendarPart().recordElement, [&](pugi::xml_node each) {
            forEachRecord(each.child(sourceList), sourceElement,
                          [&](pugi::xml_node node) { inUse.insert(intOf(node, "nwItemID")); });
        });
        return inUse;
    });
    if (!sourceId) {
        added.ok = false;
        added.error = QStringLiteral("every source ID is in use");
        return added;
    }
    // The file is written before the record. If writing fails, the XML stays as it was and no
    // source refers to a missing member.
    if (const Outcome written = package_.writeMember({memberName(itemId, *sourceId), fileText}); !written.ok) {
        added.ok = false;
        added.error = written.error;
        return added;
    }
    pugi::xml_node list = record.child(sourceList);
    // The list element is made when the item gets its first source.
    if (!list)
        list = record.append_child(sourceList);
    ICalSource stored = source;
    // Any SourceID the caller gave is replaced by the allocated one.
    stored.SourceID = *sourceId;
    writeSource(list.append_child(sourceElement), stored);
    package_.setModified(true);
    added.sourceId = *sourceId;
    return added;
}

bool CalendarSources::updateSource(qint32 itemId, const ICalSource& source)
{
    const pugi::xml_node record = findTypeRecord(package_.LoadTypePart(CalendarItem), calendarPart(), itemId);
    // The record to rewrite is chosen by the SourceID inside `source`.
    const pugi::xml_node node = sourceNode(record, source.SourceID);
    if (!node)
        return false;
    writeSource(node, source);
    package_.setModified(true);
    return true;
}

bool CalendarSources::removeSource(qint32 itemId, qint32 sourceId)
{
    const pugi::xml_node record = findTypeRecord(package_.LoadTypePart(CalendarItem), calendarPart(), itemId);
    const pugi::xml_node node = sourceNode(record, sourceId);
    if (!node)
        return false;
    // Only the record goes; the source's file member is left in the package.
    node.parent().remove_child(node);
    package_.setModified(true);
    return true;
}

Outcome CalendarSources::replaceFile(qint32 itemId, qint32 sourceId, const QByteArray& fileText)
{
    // An older package's source keeps its member name, so its file is found where it was.
    QString name = memberName(itemId, sourceId);
    const MemberRead separated = package_.readMember(name);
    // The older name is used only when the new name holds no bytes and the older one does. A
    // source with no file under either name is written under the new name.
    if (!separated.bytes && package_.readMember(olderMemberName(itemId, sourceId)).bytes)
        name = olderMemberName(itemId, sourceId);
    return package_.writeMember({name, fileText});
}

MemberRead CalendarSources::file(qint32 itemId, qint32 sourceId) const
{
    // The new name is preferred. When neither name has bytes, the read of the new name comes back,
    // with its error.
    MemberRead read = package_.readMember(memberName(itemId, sourceId));
    if (read.ok && read.bytes)
        return read;
    MemberRead older = package_.readMember(olderMemberName(itemId, sourceId));
    return older.ok && older.bytes ? older : read;
}

} // namespace nw
