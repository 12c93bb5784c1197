#pragma once

#include "store/NodeData.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace nw::gui {

// Asks for the password of a protected item. A right answer marks the item it was opened for
// (the node being unlocked or expanded) as not to be asked again while the package is open.
class PasswordDialog : public QDialog
{
    Q_OBJECT

public:
    explicit PasswordDialog(QWidget* parent = nullptr);

    // Runs the prompt for the item. True when the typed password is the item's own (the item's
    // AccessMark is then "DontAsk"); false on Cancel or a wrong password, which is reported. An
    // item that is not locked is opened without a prompt.
    static bool unlock(QWidget* parent, TNodeData& item, const QString& passPhrase);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void clearAndFocus();

    QLineEdit* Password;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
};

} // namespace nw::gui
