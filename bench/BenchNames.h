#pragma once

#include <QString>

namespace nw::bench {

// A small deterministic generator, so that every run builds the same packages.
quint32 nextRandom(quint32& state);

// Names as people give them, 15 to 45 characters: mostly Western European (Windows-1252 holds
// them, marker 1), a few in scripts it cannot hold (marker 2).
QString itemName(int serial, quint32& random);

} // namespace nw::bench
