#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace nw::gui {

// Asks for what a change of an item's password needs: the current password of a protected item,
// and the new one typed twice, or the choice to remove it. It checks only what it can see (the
// two new fields match; a new password is given unless removing); the current one is checked by
// whoever makes the change.
class ItemPasswordDialog : public QDialog
{
    Q_OBJECT

public:
    ItemPasswordDialog(bool isProtected, QWidget* parent = nullptr);

    QString currentPassword() const;
    // Empty when the password is to be removed.
    QString newPassword() const;
    bool removes() const;

    // What a password here does and does not do, for every place that sets one.
    static QString protectionText();

    void accept() override;

private:
    void removeToggled(bool removing);

    QLineEdit* edtCurrent;
    QLineEdit* edtNew1;
    QLineEdit* edtNew2;
    QCheckBox* chkRemove;
    QPushButton* btnOk;
    QPushButton* btnCancel;
};

} // namespace nw::gui
