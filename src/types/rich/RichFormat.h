#pragma once

#include <QList>
#include <QString>
#include <QTextFormat>

namespace nw {

// What a rich text document carries beyond Qt's own formats, shared by the RTF reader and writer,
// the editor and its dialogs.
//
// Lengths in QTextBlockFormat / QTextImageFormat are 96-dpi pixels, as QTextEdit draws them on
// screen; RTF measures in twips (1/1440 inch), so one document unit is 15 twips.
inline constexpr double twipsPerUnit = 15.0;

inline double unitsFromTwips(int twips)
{
    return twips / twipsPerUnit;
}

int twipsFromUnits(double units);

enum RichProperty : int
{
    // On a block format: the tab stops as a QVariantList of ints, three per stop (position in twips,
    // RichTabStop::Alignment, RichTabStop::Leader). Qt's own tab list has no leaders and no bar tabs.
    RichTabStops = QTextFormat::UserProperty + 0x4e00,
    // On an image format: the original RTF group ("{\pict...}" of a kind we cannot show, or a whole
    // "{\object...}"); the writer emits it back byte for byte in place of the image.
    RichRawRtf,
    // On an image format: the image file's bytes as read (PNG or JPEG), so writing does not re-encode.
    RichImageData,
    // On an image format: "png" or "jpeg", the kind of RichImageData.
    RichImageKind,
    // On a character format: the text is protected; the editor refuses changes to it.
    RichProtected,
    // On a list format: the number of the first item, when it is not 1 (Qt's lists count from 1).
    RichListStart,
    // On a list format: its level in a list of several levels, from 0, when it is not the first.
    RichListLevel,
};

// The level of a list: as read, or, for lists made in the editor, by Qt's indent.
int richListLevel(const QTextListFormat& format);
// The number of an item: its place in the list counted from the list's start number.
int richListNumber(const QTextListFormat& format, int index);
// An item's label as a numbered list shows it ("3.", "c)", "iv."), empty for bullets.
QString richListLabel(const QTextListFormat& format, int number);

struct RichTabStop
{
    // The values of the tab dialog's alignment and leader buttons.
    enum Alignment
    {
        Left = 0,
        Center = 1,
        Right = 2,
        Decimal = 3,
        Bar = 4
    };
    enum Leader
    {
        NoLeader = 0,
        Dots = 1,
        Dashes = 2,
        Underline = 3,
        ThickLine = 4,
        Equals = 5
    };

    int twips = 0;
    int alignment = Left;
    int leader = NoLeader;

    friend bool operator==(const RichTabStop&, const RichTabStop&) = default;
};

// The stops of a block: the kept list when it matches Qt's tab positions, else Qt's list (so a
// change made through Qt alone is not lost), sorted by position.
QList<RichTabStop> richTabStops(const QTextBlockFormat& format);
// Sets both the kept list and Qt's tab positions (bar tabs are not Qt stops: they do not move text).
void setRichTabStops(QTextBlockFormat& format, QList<RichTabStop> stops);

} // namespace nw
