/*
 * Shows a non-modal properties editor bound to a copy of one item, kept in original_. showFor
 * copies the item and fills the fields. update() parses the fields into a second copy and passes
 * the original and the update to updateHandler_, when one is set. Only when the handler returns no
 * error does the copy become original_ and the dialog close. Change Password runs
 * ItemPasswordDialog and passwordHandler_, and writes the returned stored text into original_
 * straight away. Balloon hints warn when the type list closes and when a key is released in the
 * parent field.
 */
#include "PropertiesDialog.h"

#include "ItemPasswordDialog.h"
#include "gui/BalloonHint.h"
#include "gui/IconLibrary.h"
#include "gui/Prompts.h"
#include "store/ItemKinds.h"
#include "store/StoredDate.h"
#include "types/common/LocaleDateFormat.h"

#include <QComboBox>
#include <QDateTime>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace nw::gui {

namespace {

// QComboBox tells nobody when its list closes; the type list warns the user at that moment.
class ClosingReportingComboBox : public QComboBox
{
public:
    using QComboBox::QComboBox;
    std::function<void()> onListClosed;

    // The flag is set after the list opens, so hidePopup can tell a real close from a hide of the
    // box itself.
    void showPopup() override
    {
        QComboBox::showPopup();
        listOpen_ = true;
    }

    // Also runs when the combo box itself is hidden; only a list that was open counts.
    void hidePopup() override
    {
        // The base hidePopup runs first, so the list is gone before the warning appears.
        QComboBox::hidePopup();
        if (!listOpen_)
            return;
        listOpen_ = false;
        if (onListClosed)
            onListClosed();
    }

private:
    bool listOpen_ = false;
};

template <typename Widget> Widget* named(Widget* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// How long each balloon warning stays up, in milliseconds.
constexpr int typeListWarningMs = 3000;
constexpr int parentKeyWarningMs = 2000;

// The width of the longest date and time the desktop's form gives, over every month's name.
int widestDateTimeText(const QFontMetrics& metrics)
{
    int widest = 0;
    for (int month = 1; month <= 12; ++month) {
        // Day 28 exists in every month, and the late time gives two-digit hours, minutes and
        // seconds. Measuring every month means the longest month name sets the width.
        const QString text = localeDateTimeText(QDateTime(QDate(2026, month, 28), QTime(23, 58, 58)), QLocale());
        widest = std::max(widest, metrics.horizontalAdvance(text));
    }
    return widest;
}

// A position the list does not have shows no entry.
void selectPosition(QComboBox* list, int position)
{
    // For example, an item whose Encoded is 0 gives position -1, so no language is shown.
    list->setCurrentIndex(position >= 0 && position < list->count() ? position : -1);
}

} // namespace

PropertiesDialog::PropertiesDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmProperties"));
    setWindowTitle(QStringLiteral("Properties"));
    // Non-modal, so showFor raises and activates a window that may already be open.
    setModal(false);

    const IconLibrary& icons = IconLibrary::instance();

    edtPName = named(new QLineEdit(this), "edtPName");
    edtPID = named(new QLineEdit(this), "edtPID");
    edtPID->setReadOnly(true);
    edtPParent = named(new QLineEdit(this), "edtPParent");
    // The filter watches the parent field for the key-release warning in eventFilter.
    edtPParent->installEventFilter(this);

    auto* typeList = named(new ClosingReportingComboBox(this), "cbPType");
    // The list is a child of this dialog, so the captured pointer lives as long as the list.
    typeList->onListClosed = [this] { warnAtCursor(typeListWarningMs); };
    cbPType = typeList;
    // The list position is the item type.
    for (const ItemKind& kind : itemKinds())
        cbPType->addItem(icons.icon(kind.defaultIcon), QString::fromLatin1(kind.propertiesName));

    cbIcons = named(new QComboBox(this), "cbIcons");
    cbIcons->setMaxVisibleItems(8);
    for (int index = 0; index < icons.count(); ++index)
        cbIcons->addItem(icons.icon(index), QString::number(index));
    cbIcons->setCurrentIndex(0);

    edtPDateCreate = named(new QLineEdit(this), "edtPDateCreate");
    edtPDateModify = named(new QLineEdit(this), "edtPDateModify");
    // A date is read whole, whatever the desktop's form and font make of it.
    for (QLineEdit* date : {edtPDateCreate, edtPDateModify}) {
        const QFontMetrics metrics = date->fontMetrics();
        // Each date field is as wide as the widest date text, plus two average characters and 8
        // pixels.
        date->setMinimumWidth(widestDateTimeText(metrics) + 2 * metrics.averageCharWidth() + 8);
    }
    edtPForeign = named(new QLineEdit(this), "edtPForeign");
    // The record's position in the item list is not the user's to choose: a wrong one would
    // write these values over another item's record.
    edtXmlID = named(new QLineEdit(this), "edtXmlID");
    edtXmlID->setReadOnly(true);
    edtPPassword = named(new QLineEdit(this), "edtPPassword");
    edtPPassword->setReadOnly(true);
    edtPPassword->setToolTip(ItemPasswordDialog::protectionText());
    btnPassword = named(new QPushButton(QStringLiteral("Change &Password..."), this), "btnPassword");
    btnPassword->setAutoDefault(false);
    auto* passwordRow = new QHBoxLayout;
    passwordRow->addWidget(edtPPassword, 1);
    passwordRow->addWidget(btnPassword);

    cbLanguage = named(new QComboBox(this), "cbLanguage");
    cbLanguage->addItem(QStringLiteral("English"));
    cbLanguage->addItem(QStringLiteral("Non English"));
    // The user cannot change the language, but update() still writes it back. Encoded 1 shows as
    // position 0 and returns as 1. Encoded 5 shows no entry and is left unchanged.
    cbLanguage->setEnabled(false);

    btnUpdate = named(new QPushButton(QStringLiteral("Update"), this), "btnUpdate");
    btnCancel = named(new QPushButton(QStringLiteral("Cancel"), this), "btnCancel");
    btnUpdate->setDefault(true);

    auto* group = named(new QGroupBox(QStringLiteral("Item Properties"), this), "GroupBox1");
    auto* form = new QFormLayout(group);
    form->addRow(QStringLiteral("Item Name:"), edtPName);
    form->addRow(QStringLiteral("Item ID:"), edtPID);
    form->addRow(QStringLiteral("ParentID:"), edtPParent);
    form->addRow(QStringLiteral("Item Type:"), cbPType);
    form->addRow(QStringLiteral("Item Icon:"), cbIcons);
    form->addRow(QStringLiteral("Item Created on:"), edtPDateCreate);
    form->addRow(QStringLiteral("Item Modified on:"), edtPDateModify);
    form->addRow(QStringLiteral("Foreign ID:"), edtPForeign);
    form->addRow(QStringLiteral("xmlID:"), edtXmlID);
    form->addRow(QStringLiteral("Item Password:"), passwordRow);
    form->addRow(QStringLiteral("Language Type:"), cbLanguage);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnUpdate);
    buttons->addWidget(btnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);

    connect(btnPassword, &QPushButton::clicked, this, &PropertiesDialog::changePassword);
    connect(btnUpdate, &QPushButton::clicked, this, &PropertiesDialog::update);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void PropertiesDialog::showFor(const TNodeData& item)
{
    // The dialog keeps its own copy of the item; the later Update and password change both start
    // from this copy.
    original_ = item;
    fill(item);
    show();
    raise();
    activateWindow();
}

std::optional<qint32> PropertiesDialog::boundItemId() const
{
    // Before the first showFor the dialog is bound to no item.
    if (!original_)
        return std::nullopt;
    return original_->ItemID;
}

void PropertiesDialog::fill(const TNodeData& item)
{
    edtPName->setText(item.Caption);
    edtPID->setText(QString::number(item.ItemID));
    // The item's type is its position in the type list, and its icon is its position in the icon
    // list.
    selectPosition(cbPType, item.ItemType);
    selectPosition(cbIcons, item.Icon);
    edtPDateCreate->setText(shownDate(item.CreationDate));
    edtPDateModify->setText(shownDate(item.ModifyDate));
    edtPForeign->setText(QString::number(item.ForeignKeyID));
    edtXmlID->setText(QString::number(item.XmlID));
    // Encoded counts from 1, while list positions count from 0.
    selectPosition(cbLanguage, item.Encoded - 1);
    showPasswordState(item.isProtected());
    edtPParent->setText(QString::number(item.ParentID));
}

void PropertiesDialog::showPasswordState(bool isProtected)
{
    // "Set", not "encrypted": the password is not kept safe from other copies of the program.
    // What it gives is in the field's tip.
    edtPPassword->setText(isProtected ? QStringLiteral("Password set") : QStringLiteral("No Password"));
    // A protected item's state is shown in red, and an unprotected one in black.
    QPalette palette = edtPPassword->palette();
    palette.setColor(QPalette::Text, isProtected ? QColor(Qt::red) : QColor(Qt::black));
    edtPPassword->setPalette(palette);
}

void PropertiesDialog::update()
{
    // With no item bound there is nothing to write, so the dialog only closes.
    if (!original_) {
        close();
        return;
    }

    struct NumberField
    {
        QLineEdit* edit;
        const char* label;
        qint32* target;
    };
    // The update starts as a copy, so values that have no field keep their stored form.
    TNodeData updated = *original_;
    const NumberField numbers[] = {
        {edtPID, "Item ID:", &updated.ItemID},
        {edtPForeign, "Foreign ID:", &updated.ForeignKeyID},
        {edtPParent, "ParentID:", &updated.ParentID},
        {edtXmlID, "xmlID:", &updated.XmlID},
    };
    // Fields are parsed in order, and the first non-number stops the update with the dialog left
    // open and original_ unchanged. For example, "12x" in Foreign ID gives "Foreign ID: '12x' is
    // not a valid integer value". The read-only ID fields are parsed back as well.
    for (const NumberField& field : numbers) {
        bool isNumber = false;
        const qint32 value = field.edit->text().toInt(&isNumber, 10);
        if (!isNumber) {
            Prompts::instance().warning(this, windowTitle(),
                                        QStringLiteral("%1 '%2' is not a valid integer value")
                                            .arg(QString::fromLatin1(field.label), field.edit->text()));
            return;
        }
        *field.target = value;
    }

    updated.Caption = edtPName->text();
    // A list showing no entry keeps the item's stored type; the icon below works the same way.
    if (cbPType->currentIndex() >= 0)
        updated.ItemType = cbPType->currentIndex();
    if (cbIcons->currentIndex() >= 0)
        updated.Icon = cbIcons->currentIndex();
    const struct
    {
        QLineEdit* edit;
        const char* label;
        QString* target;
    } dates[] = {
        {edtPDateCreate, "Item Created on:", &updated.CreationDate},
        {edtPDateModify, "Item Modified on:", &updated.ModifyDate},
    };
    for (const auto& field : dates) {
        // An unchanged date comes back as its stored text. A changed one must read in the
        // desktop's date form; the warning shows the current time in that form as an example.
        const std::optional<QString> stored = storedDate(field.edit->text(), *field.target);
        if (!stored) {
            Prompts::instance().warning(this, windowTitle(),
                                        QStringLiteral("%1 '%2' is not a date and time. Type it as %3.")
                                            .arg(QString::fromLatin1(field.label), field.edit->text(),
                                                 localeDateTimeText(QDateTime::currentDateTime(), QLocale())));
            return;
        }
        *field.target = *stored;
    }
    // The password is shown as a state only and goes back as it was stored.
    updated.Password = original_->Password;
    // Only a shown language entry is written back as position plus 1.
    if (cbLanguage->currentIndex() >= 0)
        updated.Encoded = cbLanguage->currentIndex() + 1;

    // Without a handler the update is accepted in the dialog alone. A handler's error keeps the
    // dialog open with original_ as it was.
    if (updateHandler_) {
        const QString error = updateHandler_(*original_, updated);
        if (!error.isEmpty()) {
            Prompts::instance().warning(this, windowTitle(), error);
            return;
        }
    }
    // The written values become the bound copy, so a later Update or password change starts from
    // them.
    original_ = updated;
    accept();
}

void PropertiesDialog::changePassword()
{
    // Without a bound item or a password handler, the button does nothing.
    if (!original_ || !passwordHandler_)
        return;
    ItemPasswordDialog dialog(original_->isProtected(), this);
    if (Prompts::instance().execDialog(dialog) != QDialog::Accepted)
        return;
    // This is read before the handler runs, and it picks the message: removed, changed or set.
    const bool hadPassword = original_->isProtected();
    QString stored;
    const QString error = passwordHandler_(*original_, dialog.currentPassword(), dialog.newPassword(), stored);
    if (!error.isEmpty()) {
        Prompts::instance().warning(this, windowTitle(), error);
        return;
    }
    // The new stored text goes into original_ now. Update copies the password from original_, so
    // it then sends the new text and not the old.
    original_->Password = stored;
    showPasswordState(original_->isProtected());
    const QString done = !original_->isProtected() ? QStringLiteral("The password was removed")
                         : hadPassword             ? QStringLiteral("The password was changed")
                                                   : QStringLiteral("The password was set");
    // The message reports that the package was saved as well, and stays up for 3000 milliseconds.
    BalloonHint::showAtCursor(windowTitle(), done + QStringLiteral(" and the package saved."), 3000);
}

QString PropertiesDialog::shownDate(const QString& stored)
{
    // A stored text that does not read as a date is shown as it stands; one without a time of day
    // as a date alone. The default locale is the desktop's.
    const QDateTime moment = storedDateTimeFromText(stored);
    // Text that does not read as a date comes back unchanged, so nothing the item stored is lost
    // from view.
    if (!moment.isValid())
        return stored;
    // A stored moment at midnight shows as a date alone. A real time of exactly 00:00 is shown
    // that way too.
    if (moment.time() == QTime(0, 0))
        return QLocale().toString(moment.date(), QLocale::ShortFormat);
    return localeDateTimeText(moment, QLocale());
}

std::optional<QString> PropertiesDialog::storedDate(const QString& shown, const QString& stored)
{
    // Unchanged, the stored text goes back byte for byte: the locale form may drop what it held.
    if (shown == shownDate(stored))
        return stored;
    // Edited text must read in the desktop's date and time form; it is then written back in the
    // stored form.
    const QDateTime moment = localeDateTimeFromText(shown, QLocale());
    if (!moment.isValid())
        return std::nullopt;
    return storedDateTimeText(moment);
}

bool PropertiesDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Every real key release in the parent field shows the warning; auto-repeats are skipped, and
    // the key still reaches the field.
    if (watched == edtPParent && event->type() == QEvent::KeyRelease && !static_cast<QKeyEvent*>(event)->isAutoRepeat())
        warnAtCursor(parentKeyWarningMs);
    return QDialog::eventFilter(watched, event);
}

void PropertiesDialog::warnAtCursor(int milliseconds)
{
    BalloonHint::showAtCursor(warningHeader(), warningText(), milliseconds);
}

QString PropertiesDialog::warningHeader()
{
    return QStringLiteral("Careful when changing");
}

QString PropertiesDialog::warningText()
{
    return QStringLiteral("Can have bad side effects");
}

} // namespace nw::gui
