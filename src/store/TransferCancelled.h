#pragma once

#include "ArchiveError.h"

namespace nw {

// A copy or commit stopped because its TransferControl asked: an ArchiveError whose problem is
// PackageArchive::cancelledProblem(), caught on its own by a caller that tells the user's cancel
// apart from a failure.
class TransferCancelled : public ArchiveError
{
public:
    // The file the copy was writing or reading.
    explicit TransferCancelled(const QString& filePath);
};

} // namespace nw
