#pragma once

#include <QtGlobal>

#include <functional>
#include <optional>
#include <set>

namespace nw {

// The IDs of a kind that something in the package refers to; nullopt when they cannot be told
// (the package file cannot be listed), and no ID is then handed out.
using IdsInUse = std::function<std::optional<std::set<qint32>>()>;

// Every ID of the package (items, calendar entries and sources, archive and catalog entries)
// comes from a counter kept in Config.xml: one more than the counter, while that stays in
// range. A counter at 2147483647 cannot go on (it would wrap to a negative ID and every new one
// after it would be the same): the ID is then the lowest positive one not in use, and the
// counter stays where it is. The IDs in use are asked for only then. Gives nullopt when every
// ID is in use or the IDs in use cannot be told. A counter below 0 counts as 0.
std::optional<qint32> allocateId(qint32& counter, const IdsInUse& idsInUse);

// The lowest positive ID that is not in the set, or nullopt.
std::optional<qint32> lowestFreeId(const std::set<qint32>& inUse);

// Counts (not IDs) go up by one and stop at the largest value instead of wrapping.
void countUp(qint32& count);

} // namespace nw
