#pragma once

#include "types/rich/RichFormat.h"

#include <QDialog>
#include <QList>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTextCursor;

namespace nw::gui {

// "Tabs": the tab stops of the editor's paragraph, each with its alignment and leader, typed and
// shown in a chosen unit.
//
// Stops keep their positions in twips, so a stop read from a document that is not a whole number
// of points stays where it was; only typed positions are rounded to whole points.
class TabStopDialog : public QDialog
{
    Q_OBJECT

public:
    // Our editor counts as a rich edit control of version 3: every control is enabled.
    static constexpr int richEditVersion = 3;
    static constexpr int maxTabStops = 32;

    // The working list starts as `stops` (sorted by position).
    explicit TabStopDialog(const QList<RichTabStop>& stops, QWidget* parent = nullptr);

    // Runs the dialog on the first paragraph of the cursor's selection; when it is confirmed with
    // a changed list, every paragraph of the selection gets that list (one undo step). True when
    // confirmed.
    static bool edit(QWidget* parent, QTextCursor& cursor);

    // The working list, sorted by position.
    QList<RichTabStop> tabStops() const { return stops_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int currentUnit() const;
    void setStop();
    void clearStop();
    void clearAllStops();
    void showStop(int row);
    void selectStop(int row);
    void redrawList();
    void updateLeaderButtons();
    void updateSetAndClear();
    static void checkButton(QButtonGroup* group, int id);

    QLineEdit* edtTabStopPosition;
    QListWidget* lsbTabStopPositions;
    QComboBox* cmbMeasurementUnits;
    QButtonGroup* alignmentButtons_;
    QButtonGroup* leaderButtons_;
    QPushButton* btnSet_;
    QPushButton* btnClear_;
    QPushButton* btnClearAll_;
    QPushButton* btnOK_;
    QPushButton* btnCancel_;
    QList<RichTabStop> stops_;
};

} // namespace nw::gui
