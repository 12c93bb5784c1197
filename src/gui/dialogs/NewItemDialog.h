#pragma once

#include "store/ItemCreation.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace nw::gui {

// The dialog that asks for a new item's name, type, icon and password. It is made once and
// reused: the main window prepares it for each use and collects the validated request after it
// closes. It creates nothing itself, so Quick Insert and the contact import can run "&Add"
// without showing it.
class NewItemDialog : public QDialog
{
    Q_OBJECT

public:
    explicit NewItemDialog(QWidget* parent = nullptr);

    // Before each show: child mode (child of the focused item) or sibling mode.
    void prepare(bool childMode);
    void setChildMode(bool childMode) { childMode_ = childMode; }
    bool childMode() const { return childMode_; }

    // Selects the list position and applies it as a user's choice: its default icon and its
    // description. A position outside the list leaves no type chosen.
    void applyTypeChoice(int position);
    // Quick Insert and imports: the name and the type, no password. Run add() afterwards.
    void quickFill(const QString& name, int position);
    int typePosition() const;

    // The "&Add" button: checks the input, keeps the request when it is good, closes the dialog
    // in every case and empties both password fields.
    void add();
    // The request of the last successful "&Add", once; parentId is left for the caller.
    std::optional<NewItemRequest> takeRequest();

    static QString passwordWarningText();
    static QString helpText();

signals:
    // The user made the chosen type the Quick Insert type: its list position.
    void quickInsertTypeChosen(int position);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void focusName();
    void showHelp();
    void setDefaultQuickInsert();
    void message(const QString& text);
    bool refuse(const QString& text);

    QLineEdit* edtNName;
    QComboBox* JvImageComboBox1;
    QComboBox* cbIcons;
    QLineEdit* edtNEnc1;
    QLineEdit* edtNEnc2;
    QPlainTextEdit* memInfo;
    QToolButton* btnHelp;
    QToolButton* btnSetDefault;
    QPushButton* btnUpdate;
    QPushButton* btnCancel;

    bool childMode_ = true;
    std::optional<NewItemRequest> request_;
};

} // namespace nw::gui
