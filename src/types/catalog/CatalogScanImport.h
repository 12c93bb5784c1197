#pragma once

#include "CatalogRecords.h"

#include <QtGlobal>

#include <optional>
#include <vector>

namespace nw {

class CatalogDocument;
struct CatalogScan;

// Turns a finished scan into catalog records: a "Root Dir" folder for the scanned folder itself,
// holding its files, and below it one folder record per scanned folder, each with its files.
// Parents come from the scan's own tree, never from searching the catalog by path, so a folder
// scanned twice or a path that another group holds cannot capture them.
class CatalogScanImport
{
public:
    // How many numbers from the catalog counter the scan takes.
    static int numbersNeeded(const CatalogScan& scan);

    // Adds the records to the group at position g below the node numbered parentId, with the
    // given numbers (numbersNeeded of them, in the order they were handed out). Gives the
    // "Root Dir" node; nullopt, with nothing added, for a group out of range, too few numbers or
    // a scan that is not complete.
    static std::optional<rCatalogSub> add(CatalogDocument& catalog, int g, qint32 parentId, const CatalogScan& scan,
                                          const std::vector<qint32>& numbers);
};

} // namespace nw
