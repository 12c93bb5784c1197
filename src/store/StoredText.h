#pragma once

#include <QString>

namespace nw {

// Encoding markers kept beside every stored free text.
enum StoredTextMarker : int
{
    PlainTextMarker = 0,
    CodePageMarker = 1, // Base64 of the Windows-1252 bytes
    Utf16Marker = 2,    // Base64 of FF FE + UTF-16LE, every line ended by CR LF
};

// "Language" 0 writes marker 1, 1 writes marker 2, anything else stores texts unchanged.
int markerForLanguage(int language);

// A marker other than 1 and 2 stores the text unchanged. An empty text stays empty.
QString EncodeStoredText(const QString& text, int marker);

// Marker 2 drops the one CR LF that encoding appended, so a text round-trips exactly (its line
// breaks come back as CR LF). A text without that final CR LF is returned whole.
QString DecodeStoredText(const QString& stored, int marker);

// Item names are encoded even when empty: under marker 2 an empty name is the Base64 of the
// byte-order mark alone.
QString encodeItemName(const QString& name, int marker);

} // namespace nw
