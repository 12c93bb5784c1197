/*
 * Shows a one-field password prompt for a locked item. unlock() builds a fresh prompt for each
 * call and runs it through Prompts. It compares the typed text with the item's stored password and
 * the pass phrase. On a match it marks the caller's item so it is not asked for again. Every real
 * show of the prompt starts with an empty, focused field.
 */
#include "PasswordDialog.h"

#include "gui/Prompts.h"
#include "store/Passwords.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace nw::gui {

PasswordDialog::PasswordDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TPasswordDlg"));
    setWindowTitle(QStringLiteral("Password Dialog"));
    setModal(true);

    auto* label = new QLabel(QStringLiteral("Authorised user please enter password:"), this);
    label->setObjectName(QStringLiteral("Label1"));
    Password = new QLineEdit(this);
    Password->setObjectName(QStringLiteral("Password"));
    Password->setEchoMode(QLineEdit::Password);
    // The buddy lets the label's text move focus to the field.
    label->setBuddy(Password);

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(Password);
    layout->addLayout(buttons);

    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    clearAndFocus();
}

void PasswordDialog::clearAndFocus()
{
    Password->clear();
    Password->setFocus(Qt::OtherFocusReason);
}

void PasswordDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as a restore after minimising;
    // they keep what was typed. Only a show made by the program clears the field.
    if (!event->spontaneous())
        clearAndFocus();
}

bool PasswordDialog::unlock(QWidget* parent, TNodeData& item, const QString& passPhrase)
{
    // An item that is not locked opens without a prompt.
    if (!item.isLocked())
        return true;
    PasswordDialog dialog(parent);
    // Cancel or closing the prompt fails quietly, with no message.
    if (Prompts::instance().execDialog(dialog) != QDialog::Accepted)
        return false;
    // The dialog is already closed, so the message goes to the parent, under the dialog's title.
    if (!passwordMatches(item.Password, dialog.Password->text(), passPhrase)) {
        Prompts::instance().information(parent, dialog.windowTitle(), QStringLiteral("Password Incorrect"));
        return false;
    }
    // The mark is written into the caller's item through the reference; nothing else is changed
    // here.
    item.AccessMark = TNodeData::dontAskMark();
    return true;
}

} // namespace nw::gui
