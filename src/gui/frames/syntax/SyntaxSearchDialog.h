#pragma once

#include "types/syntax/SyntaxSearchState.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QRadioButton;

namespace nw::gui {

// The syntax editor's "Search Text" dialog, and with a replace field its "Replace text" dialog.
// It is made for one use, from the frame's search state, and gives the state back when confirmed.
// Without a selection in the editor "Selected text only" cannot apply: it shows unticked and
// greyed, the search runs as without it, and the choice stays remembered for the next time.
class SyntaxSearchDialog : public QDialog
{
    Q_OBJECT

public:
    enum Mode
    {
        Search,
        Replace
    };

    SyntaxSearchDialog(Mode mode, const SyntaxSearchState& state, bool hasSelection, QWidget* parent = nullptr);

    // The state as the user left it: options, texts, and histories with the texts first.
    SyntaxSearchState state() const;
    // The state the search runs with: "Selected text only" off where it cannot apply.
    SyntaxSearchState effectiveState() const;

private:
    Mode mode_;
    SyntaxSearchState initial_;
    QComboBox* cbSearchText_;
    QComboBox* cbReplaceText_ = nullptr;
    QCheckBox* cbSearchCaseSensitive_;
    QCheckBox* cbSearchWholeWords_;
    QCheckBox* cbSearchFromCursor_;
    QCheckBox* cbSearchSelectedOnly_;
    QCheckBox* cbRegularExpression_;
    QRadioButton* forward_;
    QRadioButton* backward_;
};

} // namespace nw::gui
