#pragma once

#include <QString>

#include <array>

namespace nw {

// The 8-bit and double-byte code pages RTF text comes in ("\ansicpgN", a font's "\fcharsetN", "\'hh").
// Single bytes decode through a table built once per code page; double-byte code pages (932, 936,
// 949, 950) combine a lead and a trail byte. A code page this system cannot decode reads as 1252.
class RtfCodePage
{
public:
    // The code page of a font charset; charset 0 (ANSI) and unknown charsets give the document's
    // code page, charset 2 (symbol) gives 0: bytes pass through as Latin-1.
    static int fromCharset(int charset, int documentCodePage);
    // Shared, immutable and safe to use from several threads.
    static const RtfCodePage& get(int codePage);

    int number() const { return number_; }
    bool isLeadByte(uchar byte) const { return doubleByte_ && leadBytes_[byte]; }
    char16_t decode(uchar byte) const { return table_[byte]; }
    QString decodePair(uchar lead, uchar trail) const;

    // Windows-1252 byte of a character, or 0 when it has none (used by the writer for "\'hh").
    static uchar windows1252Byte(char16_t character);

private:
    explicit RtfCodePage(int number);

    int number_ = 1252;
    bool doubleByte_ = false;
    QByteArray decoderName_;
    std::array<char16_t, 256> table_{};
    std::array<bool, 256> leadBytes_{};
};

} // namespace nw
