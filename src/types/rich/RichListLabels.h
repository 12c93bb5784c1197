#pragma once

class QColor;
class QPagedPaintDevice;
class QPainter;
class QRectF;
class QTextBlock;
class QTextCursor;
class QTextDocument;

namespace nw {

// Qt's lists number their items from 1, whatever number a list starts at. The items of a numbered
// list that starts elsewhere carry a mark that keeps Qt from drawing their numbers, and the editor,
// the print and the picture export draw them with paintListLabels, where Qt draws its own.

// Whether the block's number is drawn by paintListLabels.
bool hasOwnListLabel(const QTextBlock& block);

// Marks or unmarks the cursor's paragraph as its list asks. Call it wherever a paragraph joins a
// list or its list changes style or start.
void updateOwnListLabel(QTextCursor& cursor);

// Draws the numbers of the marked items within `clip` (document coordinates, the painter set up
// for them) in `text` where the item's character format has no colour of its own.
void paintListLabels(QPainter& painter, const QTextDocument& document, const QRectF& clip, const QColor& text);

// Prints the pages from `fromPage` to `toPage` (from 1; 0 and 0 for all) as QTextDocument::print
// does (2 cm margins, page numbers), with the numbers paintListLabels draws.
void printRichDocument(const QTextDocument& document, QPagedPaintDevice& printer, int fromPage = 0, int toPage = 0);

} // namespace nw
