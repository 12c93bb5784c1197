#pragma once

#include "types/common/KindStorage.h"

#include "store/NodeData.h"
#include "store/Outcome.h"
#include "store/PackageReader.h"
#include "store/XmlPart.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace nw {

class Package;
class SheetCells;

// One record of the spreadsheet part: the column widths of one sheet.
struct rSpread
{
    qint32 TreeID = 0;
    qint32 ItemID = 0; // always 0
    QString Widths;    // the width text, Base64
};

// The storage of spreadsheet items. The cells of each sheet live in their own member
// ("Spr\spr" + item ID), written at once when the sheet is stored; the column widths of every
// sheet live in the shared part "Spread.xml", one of the package's type parts: loaded on the
// first display of a sheet and written by the package save in the same commit as Main.xml.
//
// The part belongs to the package, which drops it when another package is opened or a new one
// started, so a part is never written into another package. A part that is present but does not
// parse is reported once and kept as it is: cells are still stored, width records are skipped,
// and the member is never written back.
class SpreadStorage : public KindStorage<SpreadsheetItem>, public ContentMemberNames<SpreadsheetItem>
{
public:
    static constexpr int maxColumnWidth = 2000;

    explicit SpreadStorage(Package& package);

    // The width text: one decimal line per column, each ended by CR LF, the whole in Base64.
    static QString encodeWidths(const std::vector<int>& widths);
    // The lines of the decoded text; the break after the last line adds no empty line.
    static QStringList decodeWidths(const QString& widthText);
    // Column i gets line i for every column both have. A line that is not a whole number from 0
    // to 2000 leaves its column at the default width; the lines after it still apply.
    static void applyWidths(const QStringList& lines, SheetCells& cells);

    // The first record of the tree ID gets the item ID and widths; without one a record is
    // appended.
    static void StoreRecord(XmlPart& part, const rSpread& record);
    // The first record of the tree ID; without one a record with both IDs 0 and no widths.
    static rSpread FindRecord(const XmlPart& part, qint32 treeId);

    // The package's part; null while it is not loaded.
    using KindStorageBase::partIfLoaded;

    // Writes the cells member at once and records the widths in the package's part (unless it is
    // damaged); the record reaches the file at the next package save. A member that cannot be
    // written leaves the package as it was.
    Outcome StoreItem(const TNodeData& item, const SheetCells& cells);

    // A failed outcome: the member could not be read; the sheet is reset and must not be stored
    // over until it is shown again.
    struct SheetRead : Outcome
    {
        bool memberFound = false; // a new sheet has no member yet
    };
    // Resets the sheet, reads the cells member (none gives 5 empty rows of 6 columns) and applies
    // the widths of the item's record. Recalculating the formulas is the caller's next step,
    // whatever the widths held.
    SheetRead ShowItem(const TNodeData& item, SheetCells& cells);
    // The cells alone, from the member already read (a search reads the members of many items
    // through one opening of the package file); the widths are left as they are.
    SheetRead readCells(const TNodeData& item, const MemberRead& member, SheetCells& cells) const;

private:
    static SheetRead failedRead(const QString& error);
};

} // namespace nw
