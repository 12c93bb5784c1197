#include "CatalogText.h"

#include "store/Base64.h"
#include "store/CodePage.h"
#include "store/StoredText.h"

namespace nw {

QString decodeCatalogText(const QString& stored, int marker)
{
    if (marker != CodePageMarker && marker != Utf16Marker)
        return DecodeStoredText(stored, marker);
    // The first few characters hold the first bytes, the mark among them.
    const bool utf16 = base64Bytes(QStringView(stored).left(8)).startsWith("\xFF\xFE");
    return DecodeStoredText(stored, utf16 ? Utf16Marker : CodePageMarker);
}

bool markerHolds(int marker, QStringView text)
{
    return marker != CodePageMarker || fitsCodePage(text);
}

} // namespace nw
