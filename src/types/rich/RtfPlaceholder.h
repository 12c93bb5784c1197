#pragma once

#include <QImage>

namespace nw {

// What a picture looks like that the reader cannot show (a metafile, a device-independent
// bitmap, an object without a picture): a small grey box with a cross.
QImage rtfPlaceholderImage();

} // namespace nw
