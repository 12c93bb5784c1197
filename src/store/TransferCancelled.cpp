/*
 * The error carries the file's path and PackageArchive's shared cancellation text.
 */
#include "TransferCancelled.h"

#include "PackageArchive.h"

namespace nw {

TransferCancelled::TransferCancelled(const QString& filePath)
    : ArchiveError(filePath, PackageArchive::cancelledProblem())
{
}

} // namespace nw
