#pragma once

#include <QChar>
#include <QLocale>
#include <QString>

namespace nw {

// How the catalog's file list shows and orders a file record.

// What kind of file the name's extension says; the list draws each kind in its own colour.
enum class CatalogFileKind
{
    Other,
    Program, // .exe .com .bat
    Video,   // .avi .mpg .flv .mpeg .rm .divx .wmv
    Packed,  // .zip .7z .rar .ace .arj .tar
    Picture, // .jpg .bmp .gif .pcx .png
    Sound,   // .mp3 .mp2 .ogg .wav
};
CatalogFileKind catalogFileKind(const QString& name);

// The extension without its dot: what follows the last dot. A name with no dot, a dot only at
// its start (".profile") or at its end has none.
QString catalogExtension(const QString& name);
// The name without its extension and that dot.
QString catalogNamePart(const QString& name);
// The name as the "File" column orders it: blanks removed, lower case.
QString catalogSortName(const QString& name);

// Decimal with "," before each group of three digits from the right: 1,234,567; 999.
QString catalogSizeText(qint64 size);

// The date and time of a day number in the locale's short form; empty for one that is no date.
QString catalogDateText(double days, const QLocale& locale = QLocale::system());
// A day number whose text is as wide as any other's: for sizing the columns that show them.
double widestCatalogDate();

} // namespace nw
