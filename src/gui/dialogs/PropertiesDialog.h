#pragma once

#include "store/NodeData.h"

#include <QDialog>

#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace nw::gui {

// Shows every field of an item's record and lets the user change them. It does not block the
// main window, so the user may focus another item while it is open; the dialog stays bound to
// the item it was filled from and never writes its values into another one.
class PropertiesDialog : public QDialog
{
    Q_OBJECT

public:
    // Writes the changed item (the record and the tree node); gives an error text, empty on
    // success. The original is the data the dialog was filled from.
    using UpdateHandler = std::function<QString(const TNodeData& original, const TNodeData& updated)>;
    // Sets, changes or removes the item's password (an empty new one removes it) and saves the
    // change; gives an error text, empty on success, and then the item's new stored password.
    using PasswordHandler = std::function<QString(const TNodeData& item, const QString& currentPassword,
                                                  const QString& newPassword, QString& storedPassword)>;

    explicit PropertiesDialog(QWidget* parent = nullptr);

    // Fills the controls from the item and shows the dialog without blocking.
    void showFor(const TNodeData& item);
    std::optional<qint32> boundItemId() const;
    void setUpdateHandler(UpdateHandler handler) { updateHandler_ = std::move(handler); }
    void setPasswordHandler(PasswordHandler handler) { passwordHandler_ = std::move(handler); }

    // "Change Password...": asks for the current password and the new one (or its removal) and
    // hands them on at once; the item's other fields wait for "Update".
    void changePassword();

    // The "Update" button: every number is read before anything is handed on; a bad one is
    // reported by its field name and nothing changes.
    void update();

    // The dates are shown in the desktop's form and stored in the package's.
    static QString shownDate(const QString& stored);
    // The stored text for what the field shows now; nullopt when it is no date.
    static std::optional<QString> storedDate(const QString& shown, const QString& stored);

    static QString warningHeader();
    static QString warningText();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fill(const TNodeData& item);
    void showPasswordState(bool isProtected);
    void warnAtCursor(int milliseconds);

    QLineEdit* edtPName;
    QLineEdit* edtPID;
    QLineEdit* edtPParent;
    QComboBox* cbPType;
    QComboBox* cbIcons;
    QLineEdit* edtPDateCreate;
    QLineEdit* edtPDateModify;
    QLineEdit* edtPForeign;
    QLineEdit* edtXmlID;
    QLineEdit* edtPPassword;
    QComboBox* cbLanguage;
    QPushButton* btnPassword;
    QPushButton* btnUpdate;
    QPushButton* btnCancel;

    std::optional<TNodeData> original_;
    UpdateHandler updateHandler_;
    PasswordHandler passwordHandler_;
};

} // namespace nw::gui
