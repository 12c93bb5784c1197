/*
 * Builds the New Item dialog, made once and reused for each new item. The type list follows
 * itemKindsInDialogOrder, and each icon entry's text is its icon index. A user's choice of type
 * runs applyTypeChoice, which shows that type's default icon and description. add() checks the
 * input, keeps a NewItemRequest in request_, empties the passwords and closes the dialog either
 * way. The caller then collects the request with takeRequest(). The event filter sends Enter to
 * add() and Escape to reject from the lists and the password fields. A key released in a password
 * field shows the password warning.
 */
#include "NewItemDialog.h"

#include "ItemPasswordDialog.h"

#include "gui/IconLibrary.h"
#include "gui/Prompts.h"
#include "store/ItemKinds.h"
#include "store/Passwords.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

namespace nw::gui {

namespace {

// The lists show about fifteen rows, so most of the type and icon lists is visible at once.
constexpr int listRows = 15;

// Names a widget and returns it, so each widget can be created and named in one expression.
template <typename Widget> Widget* named(Widget* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

NewItemDialog::NewItemDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmNewNode"));
    setWindowTitle(QStringLiteral("New Item"));
    setModal(true);

    // The default name is selected by focusName, so the first key typed replaces it.
    edtNName = named(new QLineEdit(QStringLiteral("New Item"), this), "edtNName");

    JvImageComboBox1 = named(new QComboBox(this), "JvImageComboBox1");
    JvImageComboBox1->setMaxVisibleItems(listRows);
    const IconLibrary& icons = IconLibrary::instance();
    for (const ItemKind* kind : itemKindsInDialogOrder())
        JvImageComboBox1->addItem(icons.icon(kind->defaultIcon), QString::fromLatin1(kind->name));

    cbIcons = named(new QComboBox(this), "cbIcons");
    // Editable so an index can be typed; add() parses the current text as a decimal integer.
    cbIcons->setEditable(true);
    // Typing an index picks a picture; it never adds entries to the list.
    cbIcons->setInsertPolicy(QComboBox::NoInsert);
    cbIcons->setMaxVisibleItems(listRows);
    // Each entry's text must stay its index number, because add() reads the icon from the text and
    // not from the position.
    for (int index = 0; index < icons.count(); ++index)
        cbIcons->addItem(icons.icon(index), QString::number(index));

    edtNEnc1 = named(new QLineEdit(this), "edtNEnc1");
    edtNEnc2 = named(new QLineEdit(this), "edtNEnc2");
    for (QLineEdit* field : {edtNEnc1, edtNEnc2})
        field->setEchoMode(QLineEdit::Password);

    memInfo = named(new QPlainTextEdit(this), "memInfo");
    memInfo->setReadOnly(true);
    memInfo->setFrameShape(QFrame::NoFrame);
    memInfo->setFocusPolicy(Qt::NoFocus);
    // Room for what a password gives and does not give, read whole without scrolling.
    memInfo->setMaximumHeight(memInfo->fontMetrics().lineSpacing() * 8 +
                              2 * int(memInfo->document()->documentMargin()));
    // About 56 average characters wide, with the height cap above fitting eight lines plus the
    // document's top and bottom margins.
    memInfo->setMinimumWidth(memInfo->fontMetrics().averageCharWidth() * 56);

    btnHelp = named(new QToolButton(this), "btnHelp");
    // The style's help picture is blank or tiny in several desktop themes; a bold "?" never is.
    btnHelp->setText(QStringLiteral("?"));
    btnHelp->setToolTip(QStringLiteral("Help"));
    QFont helpFont = btnHelp->font();
    helpFont.setBold(true);
    btnHelp->setFont(helpFont);
    btnSetDefault = named(new QToolButton(this), "btnSetDefault");
    btnSetDefault->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    btnSetDefault->setToolTip(QStringLiteral("Set as Default Quick Insert (Ins)"));
    btnUpdate = named(new QPushButton(QStringLiteral("&Add"), this), "btnUpdate");
    // The Add button takes Enter in the name field, which the event filter does not watch, so
    // Enter there also runs add().
    btnUpdate->setDefault(true);
    btnUpdate->setAutoDefault(true);
    btnCancel = named(new QPushButton(QStringLiteral("&Cancel"), this), "btnCancel");
    btnCancel->setAutoDefault(false);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Item name:"), this), 0, 0);
    fields->addWidget(edtNName, 0, 1, 1, 2);
    fields->addWidget(new QLabel(QStringLiteral("Item Type:"), this), 1, 0);
    fields->addWidget(JvImageComboBox1, 1, 1);
    fields->addWidget(btnSetDefault, 1, 2);
    fields->addWidget(new QLabel(QStringLiteral("Icon:"), this), 2, 0);
    fields->addWidget(cbIcons, 2, 1);
    fields->addWidget(new QLabel(QStringLiteral("Password:"), this), 3, 0);
    fields->addWidget(edtNEnc1, 3, 1, 1, 2);
    fields->addWidget(edtNEnc2, 4, 1, 1, 2);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnHelp);
    buttons->addStretch();
    buttons->addWidget(btnUpdate);
    buttons->addWidget(btnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(memInfo);
    layout->addLayout(buttons);

    // activated is emitted only for a user's choice, so the setCurrentIndex at the end of this
    // constructor fills no icon or description.
    connect(JvImageComboBox1, &QComboBox::activated, this, &NewItemDialog::applyTypeChoice);
    connect(btnHelp, &QToolButton::clicked, this, &NewItemDialog::showHelp);
    connect(btnSetDefault, &QToolButton::clicked, this, &NewItemDialog::setDefaultQuickInsert);
    connect(btnUpdate, &QPushButton::clicked, this, &NewItemDialog::add);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // The icon box's own line edit is watched as well, because its keys go to that editor and not
    // to the box itself.
    for (QObject* watched :
         {static_cast<QObject*>(JvImageComboBox1), static_cast<QObject*>(cbIcons),
          static_cast<QObject*>(cbIcons->lineEdit()), static_cast<QObject*>(edtNEnc1), static_cast<QObject*>(edtNEnc2)})
        watched->installEventFilter(this);

    cbIcons->setCurrentIndex(0);
    // With an empty picture list, the edit text "0" still lets add() parse an icon index.
    if (cbIcons->count() == 0)
        cbIcons->setEditText(QStringLiteral("0")); // no pictures installed: items still get index 0
    // This selects the first type without running applyTypeChoice, because activated is not
    // emitted for a programmatic change.
    JvImageComboBox1->setCurrentIndex(0);
}

void NewItemDialog::prepare(bool childMode)
{
    childMode_ = childMode;
    focusName();
}

void NewItemDialog::focusName()
{
    edtNName->setFocus(Qt::OtherFocusReason);
    edtNName->selectAll();
}

void NewItemDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Each time the dialog is shown again, focus returns to the name with its text selected.
    focusName();
}

void NewItemDialog::applyTypeChoice(int position)
{
    const std::vector<const ItemKind*> kinds = itemKindsInDialogOrder();
    // An out-of-range position clears the selection, so a later add() refuses with "Please
    // select".
    if (position < 0 || position >= JvImageComboBox1->count()) {
        JvImageComboBox1->setCurrentIndex(-1);
        return;
    }
    JvImageComboBox1->setCurrentIndex(position);
    // The kind is looked up by the entry's text first. If no kind has that name, the same position
    // in the dialog order is used.
    const ItemKind* choice = itemKindNamed(JvImageComboBox1->itemText(position));
    // When neither lookup finds a kind, the type stays selected but the icon and description are
    // left as they were.
    if (!choice && position < int(kinds.size()))
        choice = kinds[size_t(position)];
    if (!choice)
        return;
    const QString iconText = QString::number(choice->defaultIcon);
    // When the list holds no entry for the default icon, the index is written as edit text, so
    // add() still parses it.
    const int entry = cbIcons->findText(iconText);
    if (entry >= 0)
        cbIcons->setCurrentIndex(entry);
    else
        cbIcons->setEditText(iconText); // a picture list without that picture still keeps the index
    memInfo->setPlainText(QString::fromLatin1(choice->description));
}

void NewItemDialog::quickFill(const QString& name, int position)
{
    // Quick Insert and imports fill the name and type this way and then call add().
    edtNName->setText(name);
    applyTypeChoice(position);
    // The fields are emptied so that no password typed earlier goes into a quick item.
    edtNEnc1->clear();
    edtNEnc2->clear();
}

int NewItemDialog::typePosition() const
{
    return JvImageComboBox1->currentIndex();
}

void NewItemDialog::add()
{
    // The reset comes first, so a refused add leaves no earlier request for takeRequest to return.
    request_.reset();
    // The checks run in order and the first failure refuses: a type chosen, matching passwords, an
    // integer icon, then a storable password. For example, the icon text "12a" fails toInt and is
    // refused as not a valid integer.
    const bool created = [this] {
        if (JvImageComboBox1->currentIndex() < 0)
            return refuse(QStringLiteral("Please select a \"Item Type\""));
        if (edtNEnc1->text() != edtNEnc2->text())
            return refuse(QStringLiteral("Password mismatch."));
        bool isNumber = false;
        const QString iconText = cbIcons->currentText();
        const int icon = iconText.toInt(&isNumber, 10);
        if (!isNumber)
            return refuse(QStringLiteral("'%1' is not a valid integer value").arg(iconText));
        const QString password = edtNEnc1->text();
        // An empty password skips the storability check and gives an item without a password.
        if (!password.isEmpty() && !isStorablePassword(password))
            return refuse(QStringLiteral("The password holds characters that cannot be stored; "
                                         "choose another password."));
        NewItemRequest request;
        request.caption = edtNName->text();
        request.typeName = JvImageComboBox1->currentText();
        request.icon = icon;
        request.password = password;
        request_ = request;
        return true;
    }();
    // Passwords never stay in the dialog, whatever the outcome: it is reused for the next item.
    edtNEnc1->clear();
    // This runs after both outcomes, so a refused add also leaves no password in the fields.
    edtNEnc2->clear();
    // A refusal has already shown its message; reject() then closes the dialog with no request
    // kept.
    if (created)
        accept();
    else
        reject();
}

// Shows the message and returns false, so each check in add() is a single return.
bool NewItemDialog::refuse(const QString& text)
{
    message(text);
    return false;
}

std::optional<NewItemRequest> NewItemDialog::takeRequest()
{
    // Moving leaves request_ engaged with an empty value; the reset makes a second call return
    // nothing.
    std::optional<NewItemRequest> request = std::move(request_);
    request_.reset();
    return request;
}

void NewItemDialog::message(const QString& text)
{
    Prompts::instance().information(this, windowTitle(), text);
}

void NewItemDialog::showHelp()
{
    message(helpText());
}

void NewItemDialog::setDefaultQuickInsert()
{
    const int position = JvImageComboBox1->currentIndex();
    // Nothing is emitted while no type is selected; the signal carries the list position.
    if (position >= 0)
        emit quickInsertTypeChosen(position);
}

bool NewItemDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Consuming Enter stops the combo box or field from acting on it, so Enter always runs
        // add().
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            add();
            return true;
        }
        // Escape is consumed here and closes the dialog without running add().
        if (key->key() == Qt::Key_Escape) {
            reject();
            return true;
        }
    } else if (event->type() == QEvent::KeyRelease && (watched == edtNEnc1 || watched == edtNEnc2)) {
        // Auto-repeat releases from a held key are skipped; each real key release writes the
        // warning again.
        if (!static_cast<QKeyEvent*>(event)->isAutoRepeat())
            memInfo->setPlainText(passwordWarningText());
    }
    return QDialog::eventFilter(watched, event);
}

QString NewItemDialog::passwordWarningText()
{
    // The same text as the password dialog gives, so both places describe a password alike.
    return ItemPasswordDialog::protectionText();
}

QString NewItemDialog::helpText()
{
    // The list is built once, on the first call, and shared by later calls.
    static const QStringList lines{
        QStringLiteral("Folder/Directory:"),
        QStringLiteral("Will show a informative window of all children in that tree item."),
        QString(),
        QStringLiteral("Document:"),
        QStringLiteral("Will allow creation of documents which can also import "),
        QStringLiteral("images."),
        QString(),
        QStringLiteral("Contact:"),
        QStringLiteral("Allows the user to add contact details of someone in a "),
        QStringLiteral("controlled manner."),
        QString(),
        QStringLiteral("Calendar:"),
        QStringLiteral("Add advanced calendaring options for events and tasks."),
        QString(),
        QStringLiteral("Syntax:"),
        QStringLiteral("Edit documents via a syntax Highlighting scheme."),
        QString(),
        QStringLiteral("Archive:"),
        QStringLiteral("Store and edit external files."),
    };
    // The lines are joined with carriage return and line feed.
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace nw::gui
