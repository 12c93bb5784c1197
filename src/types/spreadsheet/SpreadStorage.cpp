/*
 * Stores spreadsheet items in two places: the cells go into a package member of their own, and the
 * column widths go as Base64 text into a record of the shared type part. The item ID is used as
 * the record's tree ID and the record's item ID is 0. StoreItem writes the member first and
 * records the widths only after that succeeds and only when the part is not damaged. ShowItem
 * reads the member through readCells and, only on success, decodes and applies the widths of the
 * item's record.
 */
#include "SpreadStorage.h"

#include "CellsMember.h"
#include "SheetCells.h"

#include "store/Base64.h"
#include "store/ContentMembers.h"
#include "store/Package.h"
#include "store/TextLines.h"
#include "store/TypeRecords.h"

namespace nw {

namespace {

pugi::xml_node findRecordNode(const XmlPart& part, qint32 treeId)
{
    return findTypeRecord(part, SpreadStorage::partInfo(), treeId);
}

} // namespace

SpreadStorage::SpreadStorage(Package& package) : KindStorage(package) {}

QString SpreadStorage::encodeWidths(const std::vector<int>& widths)
{
    QStringList lines;
    for (const int width : widths)
        lines << QString::number(width);
    return Base64EncodeLines(lines);
}

QStringList SpreadStorage::decodeWidths(const QString& widthText)
{
    return textLines(Base64DecodeText(widthText));
}

// Example: the lines {"20","x","90"} on a 5-column sheet set column 0 to 20, column 1 to its
// default and column 2 to 90; columns 3 and 4 keep their widths.
void SpreadStorage::applyWidths(const QStringList& lines, SheetCells& cells)
{
    const int count = std::min(static_cast<int>(lines.size()), cells.columnCount());
    for (int column = 0; column < count; ++column) {
        const std::optional<qint32> width = parseStoredInt(QStringView(lines[column]));
        cells.setColumnWidth(
            column, width && *width >= 0 && *width <= maxColumnWidth ? *width : SheetCells::defaultWidthOf(column));
    }
}

void SpreadStorage::StoreRecord(XmlPart& part, const rSpread& record)
{
    pugi::xml_node node = findRecordNode(part, record.TreeID);
    if (!node) {
        node = part.root().append_child(SpreadStorage::partInfo().recordElement);
        setChildInt(node, "nwItemID", record.ItemID);
        setChildInt(node, "nwTreeID", record.TreeID);
        setChildText(node, "nwWidths", record.Widths);
        return;
    }
    setChildInt(node, "nwItemID", record.ItemID);
    setChildText(node, "nwWidths", record.Widths);
}

rSpread SpreadStorage::FindRecord(const XmlPart& part, qint32 treeId)
{
    const pugi::xml_node node = findRecordNode(part, treeId);
    if (!node)
        return {};
    rSpread record;
    record.TreeID = treeId;
    record.ItemID = parseStoredInt(node.child("nwItemID").child_value()).value_or(0);
    record.Widths = QString::fromUtf8(node.child("nwWidths").child_value());
    return record;
}

Outcome SpreadStorage::StoreItem(const TNodeData& item, const SheetCells& cells)
{
    // When the write fails, StoreItem returns before the part gains a width record for cells that
    // were never stored.
    const Outcome written = package_.writeMember({memberWriterName(item.ItemID), CellsMember::write(cells)});
    if (!written.ok)
        return written;
    XmlPart& part = this->part();
    if (!part.isDamaged())
        StoreRecord(part, {item.ItemID, 0, encodeWidths(cells.columnWidths())});
    return written;
}

SpreadStorage::SheetRead SpreadStorage::ShowItem(const TNodeData& item, SheetCells& cells)
{
    SheetRead outcome = readCells(item, package_.readMember(memberName(item.ItemID)), cells);
    if (outcome.ok)
        applyWidths(decodeWidths(FindRecord(part(), item.ItemID).Widths), cells);
    return outcome;
}

SpreadStorage::SheetRead SpreadStorage::readCells(const TNodeData& item, const MemberRead& read,
                                                  SheetCells& cells) const
{
    SheetRead outcome;
    if (!read.ok) {
        cells.reset();
        // Copies the Outcome part of the read, its flag and error, and leaves memberFound false.
        static_cast<Outcome&>(outcome) = read;
        return outcome;
    }
    outcome.memberFound = read.bytes.has_value();
    // An absent member is passed on as empty bytes. A problem becomes the error "package: member:
    // problem", and memberFound is lost, because failedRead starts from a fresh SheetRead.
    if (const QString problem = CellsMember::read(read.bytes.value_or(QByteArray()), cells); !problem.isEmpty())
        return failedRead(QStringLiteral("%1: %2: %3").arg(package_.path(), memberName(item.ItemID), problem));
    return outcome;
}

SpreadStorage::SheetRead SpreadStorage::failedRead(const QString& error)
{
    SheetRead outcome;
    outcome.ok = false;
    outcome.error = error;
    return outcome;
}

} // namespace nw
