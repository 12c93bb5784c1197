#pragma once

#include <QDialog>

class QCheckBox;
class QListWidget;
class QPushButton;

namespace nw {
class AutoCorrectList;
}

namespace nw::gui {

// "Auto Correct Options" (`TfrmSynatCorrect`): the syntax editor's auto-correct list and options.
// Its boxes show the list's options as they are, and an option changes when its box is clicked.
class AutoCorrectDialog : public QDialog
{
    Q_OBJECT

public:
    explicit AutoCorrectDialog(QWidget* parent = nullptr);

    // Edits this list until the dialog closes.
    void setList(AutoCorrectList* list);

    void addEntry();
    void deleteEntry();
    void editEntry();
    void saveList();

private:
    void fillList();
    void enableButtons();
    bool selectionOrError();

    AutoCorrectList* list_ = nullptr;
    QCheckBox* chkEnabled_;
    QCheckBox* chkIgnoreCase_;
    QCheckBox* chkMaintainCase_;
    QCheckBox* chkCorrectOnMouseDown_;
    QListWidget* lbxItems_;
    QPushButton* btnDelete_;
    QPushButton* btnEdit_;
};

} // namespace nw::gui
