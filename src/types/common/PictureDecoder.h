#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QStringList>

namespace nw {

// A picture decoded from bytes, with what the image plugins said about it on the way. Qt's
// plugins print a damaged picture's problem ("libpng error: ...") to standard error, where it
// shows up without the document or item it belongs to; here it is caught and handed back, so
// the caller reports it with its context, or not at all.
struct DecodedPicture
{
    QImage image; // null when the bytes are no picture that can be read
    QStringList messages;
};

// `format` as QImage takes it ("PNG", "JPEG"), or null to let the bytes tell.
DecodedPicture decodePicture(QByteArrayView bytes, const char* format = nullptr);

} // namespace nw
