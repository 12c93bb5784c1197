#pragma once

#include <QStatusBar>

class QLabel;
class QTextDocument;

namespace nw::gui {

// A count as the status bar shows it: "," between groups of three digits (1234567 as 1,234,567).
QString groupedNumber(qint64 number);

// The status bar `sbInfo` under the editor: the line count, the character count and "Modified".
class RichStatusBar : public QStatusBar
{
    Q_OBJECT

public:
    explicit RichStatusBar(QWidget* parent = nullptr);

    void refresh(const QTextDocument& document, bool modified);
    QString panelText(int panel) const;

private:
    QLabel* panels_[3] = {};
};

} // namespace nw::gui
