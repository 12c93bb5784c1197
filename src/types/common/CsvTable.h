#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

namespace nw {

// CSV as RFC 4180 has it and address books and spreadsheets write it: rows of fields split by
// ",", a field quoted with "..." holding commas, line breaks and quotes doubled. Unlike
// splitCommaText, fields are kept exactly, blanks included, and quoted fields span lines.
// Spreadsheets in locales whose decimal mark is the comma split fields by ";", and some
// programs by a tab; the readers take the separator as a choice.

// Every row of the text. Rows end at CR LF, LF or CR outside quotes; a last row without a line
// end is read; an empty line is no row (a row of one empty field is written as ""). A line break
// inside a quoted field comes out as "\n", whichever the file used. Characters after a closing
// quote, and quotes inside an unquoted field, are kept as they stand; a quote that never closes
// runs to the end of the text. A leading byte order mark is dropped. Never fails: any text gives
// the rows it reads as.
std::vector<QStringList> readCsvRows(QStringView text, QChar separator = u',');

struct CsvRead
{
    std::vector<QStringList> rows;
    // The line, counted from 1, on which a quote opens that never closes; 0 when none does.
    qsizetype openQuoteLine = 0;
};
// The rows as above, and where a quote was left open, which a reader that must not take half a
// file into one field refuses.
CsvRead readCsvTable(QStringView text, QChar separator = u',');

// The separator the first row of the text uses: of ",", ";" and a tab, the one found most often
// outside quotes, the comma on a tie or when none is there. A one-column file has no separator to
// find and reads alike with any of them.
QChar sniffCsvSeparator(QStringView text);

// The rows as CSV, each ended by CR LF. A field is quoted when it holds ",", a quote, CR or LF,
// starts or ends with a blank or a tab (which other readers trim), or starts with a byte order
// mark; a row of one empty field is written as "" so that it stays a row. A row without fields
// gives an empty line. Readers get back every row of at least one field, with line breaks in
// fields as "\n".
QString writeCsvRows(const std::vector<QStringList>& rows);

} // namespace nw
