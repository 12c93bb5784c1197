/*
 * Builds the password-change dialog; the current-password field and the remove box are used only
 * for a protected item. accept() keeps the dialog open until the input it can check is complete.
 * Unless removing, a new password must be given and typed the same twice. After acceptance the
 * caller reads currentPassword(), newPassword() and removes(), and checks the current password
 * itself. Ticking the remove box disables both new-password fields.
 */
#include "ItemPasswordDialog.h"

#include "gui/Prompts.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace nw::gui {

namespace {

// A masked field carrying its object name, so tests can find it.
QLineEdit* passwordField(QWidget* parent, const char* name)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setEchoMode(QLineEdit::Password);
    return field;
}

} // namespace

ItemPasswordDialog::ItemPasswordDialog(bool isProtected, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ItemPasswordDialog"));
    setWindowTitle(isProtected ? QStringLiteral("Change Password") : QStringLiteral("Set Password"));
    setModal(true);

    edtCurrent = passwordField(this, "edtCurrent");
    edtNew1 = passwordField(this, "edtNew1");
    edtNew2 = passwordField(this, "edtNew2");
    chkRemove = new QCheckBox(QStringLiteral("&Remove the password"), this);
    chkRemove->setObjectName(QStringLiteral("chkRemove"));

    auto* form = new QFormLayout;
    // Both optional widgets are always created, so the getters never reach a null pointer, but
    // they join the form only for a protected item.
    if (isProtected)
        form->addRow(QStringLiteral("&Current password:"), edtCurrent);
    form->addRow(QStringLiteral("&New password:"), edtNew1);
    form->addRow(QStringLiteral("Re&peat new password:"), edtNew2);
    if (isProtected)
        form->addRow(QString(), chkRemove);
    // A child widget that is in no layout would still be shown with the dialog, in its top-left
    // corner. Hiding these keeps them out of sight when they are not in the form.
    edtCurrent->setVisible(isProtected);
    chkRemove->setVisible(isProtected);

    auto* note = new QLabel(protectionText(), this);
    note->setObjectName(QStringLiteral("lblProtection"));
    note->setWordWrap(true);

    btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    // With OK as default, Enter in any field runs the checking accept(); Cancel must not take
    // Enter.
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addLayout(buttons);
    // Wide enough for the note to wrap into a few lines, not a tall column.
    setMinimumWidth(fontMetrics().averageCharWidth() * 60);

    connect(chkRemove, &QCheckBox::toggled, this, &ItemPasswordDialog::removeToggled);
    // This connects the overriding accept, so a click goes through the checks below.
    connect(btnOk, &QPushButton::clicked, this, &ItemPasswordDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    (isProtected ? edtCurrent : edtNew1)->setFocus(Qt::OtherFocusReason);
}

QString ItemPasswordDialog::currentPassword() const
{
    return edtCurrent->text();
}

QString ItemPasswordDialog::newPassword() const
{
    // While removing, the text left in the disabled field is ignored, and an empty password is
    // returned.
    return removes() ? QString() : edtNew1->text();
}

bool ItemPasswordDialog::removes() const
{
    return chkRemove->isChecked();
}

QString ItemPasswordDialog::protectionText()
{
    return QStringLiteral("A password hides the item, and the items below it, from other users of this program "
                          "until it is typed. It does not protect the package file from someone who has a copy of "
                          "it: any copy of the program can recover the password, and only documents and source "
                          "texts are enciphered. Never use a password here that you use anywhere else.");
}

void ItemPasswordDialog::accept()
{
    // Removing skips both checks, since no new password is wanted.
    if (!removes()) {
        if (edtNew1->text().isEmpty()) {
            Prompts::instance().warning(this, windowTitle(),
                                        QStringLiteral("Type the new password twice, or choose to remove it."));
            return;
        }
        // On a mismatch, both fields are emptied and focus returns to the first, so the password
        // is typed fresh twice.
        if (edtNew1->text() != edtNew2->text()) {
            Prompts::instance().warning(this, windowTitle(), QStringLiteral("Password mismatch."));
            edtNew1->clear();
            edtNew2->clear();
            edtNew1->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    // Only reached when the checks pass, or when removing.
    QDialog::accept();
}

void ItemPasswordDialog::removeToggled(bool removing)
{
    // Disabling keeps the typed text; newPassword() drops it while the box is ticked.
    edtNew1->setEnabled(!removing);
    edtNew2->setEnabled(!removing);
}

} // namespace nw::gui
