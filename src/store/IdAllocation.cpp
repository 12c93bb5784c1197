/*
 * Hands out positive 32-bit IDs from a counter, and falls back to the lowest gap once the counter
 * is at its top.
 */
#include "IdAllocation.h"

#include <limits>

namespace nw {

namespace {

constexpr qint32 largestId = std::numeric_limits<qint32>::max();

} // namespace

std::optional<qint32> lowestFreeId(const std::set<qint32>& inUse)
{
    qint32 candidate = 1;
    // Walks the sorted set from 1 while each entry equals the candidate, so {1,2,4} stops at 3;
    // the top check keeps ++ from overflowing.
    for (auto it = inUse.lower_bound(1); it != inUse.end() && *it == candidate; ++it) {
        if (candidate == largestId)
            return std::nullopt;
        ++candidate;
    }
    return candidate;
}

std::optional<qint32> allocateId(qint32& counter, const IdsInUse& idsInUse)
{
    if (counter < 0)
        counter = 0;
    if (counter < largestId)
        return ++counter;
    if (!idsInUse)
        return lowestFreeId({});
    const std::optional<std::set<qint32>> inUse = idsInUse();
    return inUse ? lowestFreeId(*inUse) : std::nullopt;
}

void countUp(qint32& count)
{
    if (count < largestId)
        ++count;
}

} // namespace nw
