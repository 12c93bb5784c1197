#pragma once

#include <QColor>
#include <QString>
#include <QTextFormat>

#include <array>
#include <deque>
#include <optional>
#include <vector>

class QTextCursor;
class QTextTable;

namespace nw {

// A border of a table cell as "\clbrdrt\brdrs\brdrw10\brdrcf1" describes it.
struct RtfBorder
{
    enum Style
    {
        None,
        Solid,
        Double,
        Dotted,
        Dashed
    };
    int style = None;
    int width = 0; // twips
    int color = 0; // colour table index, 0: automatic
};

// One cell of a row definition: its right edge ("\cellxN") and what came before it.
struct RtfCellDef
{
    int right = 0;           // twips from the margin
    bool mergeFirst = false; // "\clmgf": the first of horizontally merged cells
    bool merged = false;     // "\clmrg": merged into the cell before
    bool vMergeFirst = false;
    bool vMerged = false;             // "\clvmrg": merged into the cell above
    int shading = 0;                  // "\clcbpatN", colour table index
    int vAlign = 0;                   // 0 top, 1 centre, 2 bottom
    std::array<RtfBorder, 4> borders; // top, left, bottom, right
};

// A row definition: from "\trowd" to the row's end; the cell being described is the last one.
struct RtfRowDef
{
    std::vector<RtfCellDef> cells;
    RtfCellDef next;       // the properties read since the last "\cellx"
    int gap = 0;           // "\trgaph": half the space between the texts of two cells
    int left = 0;          // "\trleft"
    int alignment = 0;     // 0 left, 1 centre, 2 right
    int borderTarget = -1; // the border the next "\brdr…" words describe: 0-3 of `next`
};

// Builds the tables of an RTF text as it is read: RTF gives a table as paragraphs marked as table
// text, cells ended by "\cell" and rows by "\row" (deeper tables by "\nestcell", "\nestrow"),
// with each row's cells described by a row definition. Into a document they become QTextTables,
// nested ones inside their cells; for the text alone each row becomes one line of cells separated
// by tabs (the cells of nested tables by blanks).
//
// The table's columns are its rows' cells: a row with fewer cells than the widest has its last cell
// merged across the rest, so that every row keeps its own number of cells.
class RtfTableBuilder
{
public:
    // Into a document at the cursor, or into the text through `text`, which the builder points at
    // the cell being read (and back at the text around the table when it ends). The row
    // definitions are the reader's, by depth; `fresh` tells which were read since their depth's
    // last row ended, and so describe the row that begins.
    RtfTableBuilder(QTextCursor* cursor, QString** text, const std::vector<QColor>& colors,
                    const std::vector<RtfRowDef>& definitions, std::vector<char>& fresh);

    int depth() const { return int(levels_.size()); }
    // Whether the row at that depth has begun (a cell or text of it was read) and not ended.
    bool rowOpen(int depth) const;
    // Whether the last row at the innermost depth has ended, so that more text begins a new row.
    bool rowEnded() const { return !levels_.empty() && levels_.back().rowEnded; }
    // Whether the cell at that depth has text after the last cell mark, or has only begun.
    bool cellOpen(int depth) const;
    // Whether text at that depth goes where the last text went.
    bool settled(int depth) const;

    // Tables are opened or closed so that text goes into a cell at this depth (0: outside tables);
    // a table whose last row ended gets a new row. `separate`: the text before the first table
    // opened here needs a line of its own (text mode).
    void enter(int depth, bool separate);
    void endCell();
    // Ends the row at that depth, and the tables inside it.
    void endRow(int depth, const RtfRowDef& definition);
    void closeAll() { enter(0, false); }

private:
    // The columns of a table are the edges of all its rows' cells: a row whose cells end where
    // others do not splits a column, and the cells of the other rows span both halves.
    struct Level
    {
        QTextTable* table = nullptr;
        int row = 0;
        int cell = 0;       // the cell of the row being read, as the RTF counts them
        int column = 0;     // where it starts in the table's columns
        int nextColumn = 1; // where the cell after it starts
        int columns = 1;
        bool rowEnded = false;
        bool cellEnded = false; // "\cell" read: the next text goes into the next cell
        std::vector<int> edges; // the right edge of each column in twips, when the rows gave them
        int left = 0;
        std::optional<RtfRowDef> startDefinition; // the row's definition when it came before the row
        std::vector<int> columnOf;                // the row's cells' columns and spans, when its definition came first
        std::vector<int> spanOf;
        std::vector<int> coverage; // of each ended row: the column after its last cell
        // Document mode. Qt's table looks its cells up in a grid it builds anew after every change,
        // so the builder finds its way by positions: rows are made ahead, the columns where the
        // row being read has a cell of its own are kept, and cell formats wait for the table's end.
        int allocatedRows = 1;
        std::vector<char> origins;
        struct PendingFormat
        {
            int row = 0;
            int column = 0;
            QTextTableCellFormat format;
        };
        std::vector<PendingFormat> formats;
        // text mode
        std::deque<std::deque<QString>> rows;
        QString* outer = nullptr;
    };

    void open(bool separate);
    void close();
    void beginRow(bool appendRow);
    void advanceCell(Level& level);
    void mapRow(Level& level);
    bool splitColumn(Level& level, int column, int edge);
    void growColumns(Level& level, int columns);
    void pointAtCell();
    // Moves the cursor from the end of the cell it is in past `cells` empty cells into the next.
    void skipCells(int cells);
    void mergeSpans(Level& level, int cells);
    void applyDefinition(Level& level, const RtfRowDef& definition, int cells);
    void finishTable(Level& level);
    QString renderText(const Level& level, bool nested) const;

    QTextCursor* cursor_;
    QString** text_;
    const std::vector<QColor>& colors_;
    const std::vector<RtfRowDef>& definitions_;
    std::vector<char>& fresh_;
    std::deque<Level> levels_;
};

} // namespace nw
