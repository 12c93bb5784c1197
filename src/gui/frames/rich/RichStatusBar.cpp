/*
 * Builds the three-label status bar under the editor and fills it from a document and a modified
 * flag. groupedNumber formats the counts.
 */
#include "RichStatusBar.h"

#include <QLabel>
#include <QTextDocument>

namespace nw::gui {

QString groupedNumber(qint64 number)
{
    // The sign is dropped first so commas go only between digits. Example: -1234567 becomes
    // "1234567", then "1234,567", then "1,234,567", then "-1,234,567".
    QString digits = QString::number(number < 0 ? -number : number);
    for (int at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(','));
    return number < 0 ? QLatin1Char('-') + digits : digits;
}

RichStatusBar::RichStatusBar(QWidget* parent) : QStatusBar(parent)
{
    setObjectName(QStringLiteral("sbInfo"));
    setSizeGripEnabled(false);
    // Minimum widths per panel; the third panel gets stretch 1 and takes the rest of the bar.
    const int widths[3] = {100, 150, 80};
    for (int panel = 0; panel < 3; ++panel) {
        panels_[panel] = new QLabel(this);
        panels_[panel]->setObjectName(QStringLiteral("sbInfoPanel%1").arg(panel));
        panels_[panel]->setMinimumWidth(widths[panel]);
        addWidget(panels_[panel], panel == 2 ? 1 : 0);
    }
}

void RichStatusBar::refresh(const QTextDocument& document, bool modified)
{
    panels_[0]->setText(QStringLiteral("Line Count: ") + groupedNumber(document.blockCount()));
    // characterCount includes the closing paragraph separator every QTextDocument has, so an empty
    // document shows 0.
    panels_[1]->setText(QStringLiteral("Character Count: ") + groupedNumber(document.characterCount() - 1));
    panels_[2]->setText(modified ? QStringLiteral("Modified") : QString());
}

QString RichStatusBar::panelText(int panel) const
{
    // Out-of-range panels give an empty string instead of reading past the array.
    return panel >= 0 && panel < 3 ? panels_[panel]->text() : QString();
}

} // namespace nw::gui
