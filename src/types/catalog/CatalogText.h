#pragma once

#include <QString>

namespace nw {

// The free texts of a catalog are written with the catalog item's own marker. A document that an
// older writer filled under two "Language" settings holds texts of both Base64 markers; the
// UTF-16 ones start with a byte-order mark once decoded, which no Windows-1252 text does, so
// each text is read in the marker it was written in.
QString decodeCatalogText(const QString& stored, int marker);

// Whether the marker keeps every character of the text: only Windows-1252 can lose any.
bool markerHolds(int marker, QStringView text);

} // namespace nw
