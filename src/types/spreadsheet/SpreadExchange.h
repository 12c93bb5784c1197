#pragma once

#include "SheetLayout.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace nw {

class SheetCells;

// The files a sheet is exchanged in: CSV with its ".cvf" layout file beside it, XML and HTML
// exports, HTML import of the first table. Functions take file paths and give a clear problem
// text on failure; the frame adds the dialogs, fits the sizes and recalculates.
class SpreadExchange
{
public:
    enum class Kind
    {
        Csv,
        Xml,
        Html
    };

    // For the file dialogs: "csv", "xml", "htm", and filters in Qt's form with both letter cases.
    static QString defaultSuffix(Kind kind);
    static QString fileFilter(Kind kind);

    // The layout file beside a CSV file: same folder and name, extension ".cvf".
    static QString layoutPathFor(const QString& csvPath);

    struct Outcome
    {
        bool ok = true;
        QString error;              // why the file could not be read or written
        bool changed = false;       // the sheet was replaced (an import of a file with values)
        bool layoutApplied = false; // a ".cvf" file was applied: the sizes need no fitting
    };

    // The shown value of a cell: a formula's calculated value, any other cell its text.
    using CellValue = std::function<QString(int row, int column)>;

    // Rows from the header row down, columns 1 onward, Windows-1252 with CR LF; formulas as
    // written. Writes the layout file too.
    static Outcome exportCsv(const SheetCells& cells, const SheetLayout& layout, const QString& path);
    // Clears the sheet and fills it from the lines (the first line into the header row, column 0
    // empty), then applies the layout file when there is one. An empty file, or one whose first
    // line holds no values, leaves the sheet and layout as they were.
    static Outcome importCsv(const QString& path, SheetCells& cells, SheetLayout& layout);
    // Applies the lines of a layout file to a sheet already holding the imported cells.
    static void applyLayout(const QStringList& lines, SheetCells& cells, SheetLayout& layout);
    static QStringList layoutLines(const SheetCells& cells, const SheetLayout& layout);

    // Rows 1 onward, each an element named after the file, holding one element per column named
    // after its header cell. UTF-8, "&", "<", ">" escaped.
    static Outcome exportXml(const SheetCells& cells, const QString& path, const CellValue& value);
    // A table of every row from the header row down, columns 1 onward. UTF-8, escaped.
    static Outcome exportHtml(const SheetCells& cells, const QString& path, const CellValue& value);
    // The first table of the file, th cells like td, entities decoded. Later rows are padded
    // with "-" or cut to the width of the first row.
    static Outcome importHtml(const QString& path, SheetCells& cells);

    // A valid XML element name: invalid characters become "_"; an empty text gives `fallback`.
    static QString elementName(const QString& text, const QString& fallback);
    static QString escaped(const QString& text);
    static QString decodeEntities(QStringView text);
    // The rows of the first table of an HTML text, before padding.
    static QList<QStringList> firstTableRows(QStringView html);
};

} // namespace nw
