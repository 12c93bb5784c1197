#include "SpreadStorage.h"

#include "CellsMember.h"
#include "SheetCells.h"

#include "store/ArchiveError.h"
#include "store/Base64.h"
#include "store/Package.h"
#include "store/PackageArchive.h"
#include "store/TextLines.h"

namespace nw {

namespace {

pugi::xml_node findRecordNode(const XmlPart& part, qint32 treeId)
{
    pugi::xml_node found;
    forEachRecord(part.root(), SpreadStorage::recordElement, [&](pugi::xml_node record) {
        if (found)
            return;
        const pugi::xml_node id = record.child("nwTreeID");
        if (id && parseStoredInt(id.child_value()) == treeId)
            found = record;
    });
    return found;
}

QString memberLabel()
{
    return QString::fromLatin1(SpreadStorage::partMemberName);
}

} // namespace

SpreadStorage::SpreadStorage(Package& package) : package_(package) {}

QString SpreadStorage::memberName(qint32 itemId)
{
    return QStringLiteral("Spr\\spr%1").arg(itemId);
}

QString SpreadStorage::memberWriterName(qint32 itemId)
{
    return QLatin1Char('\\') + memberName(itemId);
}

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
        node = part.root().append_child(recordElement);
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

QString SpreadStorage::LoadPart()
{
    if (package_.isTypePartLoaded(SpreadsheetItem))
        return {};
    const XmlPart& loaded = package_.LoadTypePart(SpreadsheetItem);
    if (!loaded.isDamaged())
        return {};
    // The package lists the same problem among its read warnings; this text is for the frame,
    // which shows it at once.
    return QStringLiteral("%1: %2 cannot be read (%3); it is kept unchanged and not saved over")
        .arg(package_.path(), memberLabel(), loaded.parseError());
}

bool SpreadStorage::isPartLoaded() const
{
    return package_.isTypePartLoaded(SpreadsheetItem);
}

bool SpreadStorage::isPartDamaged() const
{
    const XmlPart* loaded = package_.loadedTypePart(SpreadsheetItem);
    return loaded && loaded->isDamaged();
}

XmlPart* SpreadStorage::part()
{
    return package_.loadedTypePart(SpreadsheetItem);
}

XmlPart& SpreadStorage::loadedPart()
{
    // Loaded here only when the caller skipped LoadPart (nwtool reads cells without the frame);
    // the package still lists a damaged part among its read warnings.
    return package_.LoadTypePart(SpreadsheetItem);
}

SpreadStorage::StoreOutcome SpreadStorage::StoreItem(qint32 itemId, const SheetCells& cells)
{
    StoreOutcome outcome;
    if (!saveEnabled_)
        return outcome;
    try {
        PackageArchive archive = package_.archive();
        archive.SelectZipMode(ZipMode::Members);
        archive.writeMembers({{memberWriterName(itemId), CellsMember::write(cells)}});
    } catch (const ArchiveError& failure) {
        outcome.error = failure.message();
        return outcome;
    }
    outcome.stored = true;
    XmlPart& part = loadedPart();
    if (!part.isDamaged())
        StoreRecord(part, {itemId, 0, encodeWidths(cells.columnWidths())});
    return outcome;
}

SpreadStorage::LoadOutcome SpreadStorage::LoadItem(qint32 itemId, SheetCells& cells)
{
    LoadOutcome outcome;
    std::optional<QByteArray> bytes;
    try {
        PackageArchive archive = package_.archive();
        archive.SelectZipMode(ZipMode::Members);
        if (!package_.path().isEmpty() && archive.exists())
            bytes = archive.readMember(memberName(itemId));
    } catch (const ArchiveError& failure) {
        cells.reset();
        outcome.error = failure.message();
        return outcome;
    }
    outcome.memberFound = bytes.has_value();
    if (const QString problem = CellsMember::read(bytes.value_or(QByteArray()), cells); !problem.isEmpty()) {
        outcome.error = QStringLiteral("%1: %2: %3").arg(package_.path(), memberName(itemId), problem);
        return outcome;
    }
    applyWidths(decodeWidths(FindRecord(loadedPart(), itemId).Widths), cells);
    outcome.loaded = true;
    return outcome;
}

} // namespace nw
