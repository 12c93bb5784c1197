#pragma once

#include <QString>
#include <QStringList>

namespace nw {

// The look of a sheet that travels with a CSV export in its ".cvf" layout file: font, bands,
// number display, print settings and cell names. Colours, date and time patterns are kept as the
// text the file holds (Windows forms such as "$00EEDDCC" or "d-mmm-yyyy"); the frame translates
// them for display only, so they go back out unchanged.
struct SheetLayout
{
    QString fontName = QStringLiteral("Arial");
    int fontSize = 8;

    bool bandsShown = true;
    QString bandColour = QStringLiteral("$00EEDDCC");
    int bandInterval = 2;

    bool numbersRightAligned = true;
    QString numberFormat = QStringLiteral("%.2f");
    bool showValues = true;

    bool landscape = false;
    QString jobTitle;
    QString pageTitle;
    int pageTitleMargin = 0;
    QString pageFooter = QStringLiteral("date|time|page");
    int headerSize = 10;
    int footerSize = 7;
    QString dateFormat = QStringLiteral("d-mmm-yyyy");
    QString timeFormat = QStringLiteral("h:nn am/pm");
    bool singleBorder = false;
    int leftCellIndent = 0;
    int bottomMargin = 0;
    int leftMargin = 0;
    int rightMargin = 0;
    int topMargin = 0;
    QString logoFile; // empty: no logo ("nil" in the file)

    QStringList cellNames; // "name=reference" entries

    friend bool operator==(const SheetLayout&, const SheetLayout&) = default;
};

} // namespace nw
