/*
 * Builds and runs the contact editor. The constructor lays out three tabs whose controls come from
 * the build methods. Every control reports changes through edited(), which marks the item changed
 * only while an item is shown and the frame is not filling the controls itself. ShowItem reads a
 * contact through storage_, and showContact fills the controls under loading_; shownContact reads
 * them back, and storeShownItem hands that to storage_. The e-mail field and list form the address
 * column that ContactMoreTab pairs with types, so adding, deleting or showing addresses keeps the
 * two in step.
 */
#include "ContactFrame.h"

#include "ContactMoreTab.h"

#include "gui/Prompts.h"
#include "gui/WaitCursor.h"
#include "gui/widgets/ImageFrame.h"
#include "gui/widgets/NullableDateEdit.h"
#include "store/AppSettings.h"
#include "store/Base64.h"
#include "store/Package.h"
#include "types/contacts/BirthDate.h"
#include "types/rich/RtfReader.h"
#include "types/rich/RtfWriter.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace nw::gui {

namespace {

// Where a double click on the post code looks it up: a map search, which knows post codes of
// every country.
const QString postCodeSearch = QStringLiteral("https://www.openstreetmap.org/search?query=");

// The scheme, then the text percent-encoded: an address or name can hold "?", "&" or blanks.
void openShellAddress(const QString& scheme, const QString& text, const QByteArray& keep = {})
{
    // An empty field opens nothing, so no bare scheme is handed to the desktop.
    if (text.isEmpty())
        return;
    // Characters in keep stay unencoded: with "@", the address "a b@c" becomes "a%20b@c", while
    // every other reserved character becomes a %XX escape.
    QDesktopServices::openUrl(QUrl(scheme + QString::fromLatin1(QUrl::toPercentEncoding(text, keep))));
}

} // namespace

ContactFrame::ContactFrame(const FrameContext& context, QWidget* parent)
    : StoredItemFrame(context, parent), storage_(*context.package)
{
    setObjectName(QStringLiteral("TFrame2"));
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("PageControl1"));
    tabs_->addTab(buildGeneralTab(), QStringLiteral("General"));
    tabs_->addTab(buildLocationTab(), QStringLiteral("Location"));
    // The More tab's edited signal feeds the same edited(), so its changes mark the item under the
    // same rule as the frame's own controls.
    more_ = new ContactMoreTab;
    connect(more_, &ContactMoreTab::edited, this, &ContactFrame::edited);
    tabs_->addTab(more_, QStringLiteral("More"));
    // The types beside the addresses follow what the "General" tab holds now.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
        // The e-mail field or list may have changed while another tab was current, so the type
        // table is refreshed each time the More tab is brought forward.
        if (tabs_->widget(index) == more_)
            more_->showAddresses(emailAddresses());
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tabs_);
    // Run last, because it sizes the splitters that buildGeneralTab created.
    restoreSplitters();
}

// Every line edit of the frame is made here, so each one's text changes reach edited(); setText
// while loading_ is set therefore counts as no edit.
QLineEdit* ContactFrame::lineEdit(const char* objectName, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(objectName));
    connect(edit, &QLineEdit::textChanged, this, &ContactFrame::edited);
    return edit;
}

// Editable, but NoInsert keeps typed text out of the preset list. Index -1 starts the box blank
// rather than on its first preset. Only the edit text, which shownContact reads, is watched.
QComboBox* ContactFrame::comboBox(const char* objectName, const QStringList& presets, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(objectName));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(presets);
    box->setCurrentIndex(-1);
    connect(box, &QComboBox::editTextChanged, this, &ContactFrame::edited);
    return box;
}

QWidget* ContactFrame::buildGeneralTab()
{
    upperSplitter_ = new QSplitter(Qt::Vertical);
    upperSplitter_->setObjectName(QStringLiteral("Splitter1"));
    detailsSplitter_ = new QSplitter(Qt::Horizontal, upperSplitter_);
    detailsSplitter_->setObjectName(QStringLiteral("Splitter2"));
    detailsSplitter_->addWidget(buildDetails());
    auto* pnlImage = new QWidget(detailsSplitter_);
    pnlImage->setObjectName(QStringLiteral("pnlImage"));
    auto* imageLayout = new QVBoxLayout(pnlImage);
    imageLayout->setContentsMargins(0, 0, 0, 0);
    AppSettings* settings = context().settings;
    // Without settings, the picture frame starts at size 1; a toggled size is written back to
    // settings->imgSize only when there are settings.
    image_ = new ImageFrame(settings ? settings->imgSize : 1, pnlImage);
    imageLayout->addWidget(image_);
    detailsSplitter_->addWidget(pnlImage);
    // The second pane, the picture here and the e-mail group below, takes any growth when the
    // frame is resized.
    detailsSplitter_->setStretchFactor(1, 1);
    connect(image_, &ImageFrame::pictureChanged, this, [this] {
        // A picture changed while no item is shown marks nothing, the same rule as edited().
        if (shownItem())
            setChanged(true);
    });
    connect(image_, &ImageFrame::imgSizeToggled, this, [settings](int imgSize) {
        if (settings)
            settings->imgSize = imgSize;
    });
    upperSplitter_->addWidget(detailsSplitter_);
    upperSplitter_->addWidget(buildEmailGroup());
    upperSplitter_->setStretchFactor(1, 1);
    // A moved splitter is kept for the next start; the main window writes the settings at exit.
    connect(upperSplitter_, &QSplitter::splitterMoved, this, [this, settings] {
        if (settings)
            settings->conGenHeight = upperSplitter_->sizes().value(0);
    });
    connect(detailsSplitter_, &QSplitter::splitterMoved, this, [this, settings] {
        if (settings)
            settings->conGenWidth = detailsSplitter_->sizes().value(0);
    });
    return upperSplitter_;
}

QWidget* ContactFrame::buildDetails()
{
    auto* details = new QGroupBox(QStringLiteral("Details"));
    details->setObjectName(QStringLiteral("GroupBox1"));
    // The kept width counts, not what the fields would like: the edits shrink with the group.
    details->setMinimumWidth(50);
    auto* form = new QFormLayout(details);
    edtName = lineEdit("edtName", details);
    edtSurname = lineEdit("edtSurname", details);
    dtDateOfBirth = new NullableDateEdit(details);
    dtDateOfBirth->setObjectName(QStringLiteral("dtDateOfBirth"));
    // Once the user sets a date, the unreadable stored text is dropped, so shownContact stores the
    // picked date from then on.
    connect(dtDateOfBirth, &NullableDateEdit::dateEdited, this, [this] {
        unreadDateOfBirth_.clear();
        edited();
    });
    form->addRow(QStringLiteral("Name:"), edtName);
    form->addRow(QStringLiteral("Surname:"), edtSurname);
    form->addRow(QStringLiteral("BirthDay:"), dtDateOfBirth);
    return details;
}

QWidget* ContactFrame::buildEmailGroup()
{
    auto* group = new QWidget;
    group->setObjectName(QStringLiteral("GroupBox2"));
    auto* emailColumn = new QVBoxLayout;
    edtEmail = lineEdit("edtEmail", group);
    // Double clicks on these fields and on the list are handled in eventFilter; the list's mouse
    // events arrive at its viewport, not at the list itself.
    edtEmail->installEventFilter(this);
    lstEmail = new QListWidget(group);
    lstEmail->setObjectName(QStringLiteral("lstEmail"));
    // Several addresses can be selected, so deleteEmails can remove them together.
    lstEmail->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstEmail->viewport()->installEventFilter(this);
    connect(lstEmail, &QListWidget::itemClicked, this, &ContactFrame::listClicked);
    auto* buttons = new QHBoxLayout;
    // Each button is named "btn" plus its caption, as in btnAdd, and calls its member function
    // when clicked.
    const std::pair<const char*, void (ContactFrame::*)()> commands[] = {
        {"Add", &ContactFrame::addEmail}, {"Edit", &ContactFrame::editEmail}, {"Delete", &ContactFrame::deleteEmails}};
    for (const auto& [caption, command] : commands) {
        auto* button = new QPushButton(QString::fromLatin1(caption), group);
        button->setObjectName(QStringLiteral("btn") + QString::fromLatin1(caption));
        connect(button, &QPushButton::clicked, this, command);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    emailColumn->addWidget(new QLabel(QStringLiteral("Email:"), group));
    emailColumn->addWidget(edtEmail);
    emailColumn->addWidget(lstEmail, 1);
    emailColumn->addLayout(buttons);

    auto* otherColumn = new QVBoxLayout;
    edtICQ = lineEdit("edtICQ", group);
    edtSkype = lineEdit("edtSkype", group);
    edtMsn = lineEdit("edtMsn", group);
    edtCell = lineEdit("edtCell", group);
    // Only Skype and Msn in this column have a double-click action; ICQ and the cell number have
    // none.
    edtSkype->installEventFilter(this);
    edtMsn->installEventFilter(this);
    const std::pair<const char*, QLineEdit*> column[] = {
        {"ICQ:", edtICQ}, {"Skype:", edtSkype}, {"Msn", edtMsn}, {"Cell Number:", edtCell}};
    for (const auto& [caption, edit] : column) {
        otherColumn->addWidget(new QLabel(QString::fromLatin1(caption), group));
        otherColumn->addWidget(edit);
    }
    otherColumn->addStretch();

    auto* layout = new QHBoxLayout(group);
    layout->addLayout(emailColumn, 1);
    layout->addLayout(otherColumn, 1);
    return group;
}

QWidget* ContactFrame::buildLocationTab()
{
    auto* group = new QGroupBox(QStringLiteral("Location"));
    group->setObjectName(QStringLiteral("GroupBox3"));
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(new QLabel(QStringLiteral("Physical Address:"), group));
    reAddress = new QTextEdit(group);
    reAddress->setObjectName(QStringLiteral("reAddress"));
    reAddress->setAcceptRichText(true);
    connect(reAddress, &QTextEdit::textChanged, this, &ContactFrame::edited);
    layout->addWidget(reAddress, 1);

    auto* rows = new QGridLayout;
    edtPager = lineEdit("edtPager", group);
    edtLandLine = lineEdit("edtLandLine", group);
    edtFax = lineEdit("edtFax", group);
    cbCountry = comboBox("cbCountry", {QStringLiteral("United Kingdon"), QStringLiteral("South Africa")}, group);
    cbCity = comboBox("cbCity", {QStringLiteral("Johannesburg"), QStringLiteral("London")}, group);
    cbCProvince = comboBox("cbCProvince", {}, group);
    edtPostCode = lineEdit("edtPostCode", group);
    edtPostCode->installEventFilter(this);
    const std::pair<const char*, QWidget*> fields[] = {{"Pager number:", edtPager}, {"Landline Number:", edtLandLine},
                                                       {"Fax Number:", edtFax},     {"Country:", cbCountry},
                                                       {"City:", cbCity},           {"Province:", cbCProvince},
                                                       {"PostCode:", edtPostCode}};
    int position = 0;
    for (const auto& [caption, field] : fields) {
        // Fields run three to a row: positions 0 to 2 go to grid row 0, positions 3 to 5 to row 2,
        // and the post code (6) to row 4, column 0. Each caption sits on its row with its field on
        // the row below, so City, at position 4, has its label at (2, 1) and its field at (3, 1).
        const int row = position < 3 ? 0 : position < 6 ? 2 : 4;
        const int column = position < 3 ? position : position < 6 ? position - 3 : 0;
        rows->addWidget(new QLabel(QString::fromLatin1(caption), group), row, column);
        rows->addWidget(field, row + 1, column);
        ++position;
    }
    layout->addLayout(rows);
    return group;
}

void ContactFrame::restoreSplitters()
{
    // Values of 50 or less are taken for damaged settings and leave the designed sizes.
    const AppSettings* settings = context().settings;
    // The defaults 229 and 217 size the first pane, and the second pane gets the rest of 600 or
    // 400, never less than 1. A kept width of 300 gives {300, 300}; a kept width of 700 gives
    // {700, 1}.
    const int width = settings && settings->conGenWidth > 50 ? settings->conGenWidth : 229;
    const int height = settings && settings->conGenHeight > 50 ? settings->conGenHeight : 217;
    detailsSplitter_->setSizes({width, qMax(1, 600 - width)});
    upperSplitter_->setSizes({height, qMax(1, 400 - height)});
}

void ContactFrame::LoadPart()
{
    // A failed load is only reported as a warning.
    if (const Outcome loaded = storage_.LoadPart(); !loaded.ok)
        Prompts::instance().warning(this, messageTitle(), loaded.error);
}

void ContactFrame::ShowItem(const TNodeData& item)
{
    setShownItem(item);
    {
        // The wait cursor shows only while the contact is read and filled in, and goes when the
        // block ends.
        WaitCursor wait;
        showContact(storage_.ShowItem(item).contact);
    }
    // A contact list that cannot be read is never saved over: nothing may be typed into it.
    const bool damaged = storage_.isPartDamaged();
    setStoreBlocked(damaged);
    tabs_->setEnabled(!damaged);
    // Cleared last, after filling, so the newly shown item starts unchanged.
    setChanged(false);
}

void ContactFrame::showContact(const Contact& contact)
{
    // The setters below still raise the controls' change signals; loading_ keeps those signals
    // from marking the item changed.
    loading_ = true;
    const std::pair<QLineEdit*, const QString*> edits[] = {
        {edtName, &contact.name},   {edtSurname, &contact.surname},   {edtEmail, &contact.email},
        {edtCell, &contact.cell},   {edtLandLine, &contact.landLine}, {edtFax, &contact.fax},
        {edtICQ, &contact.icq},     {edtMsn, &contact.msn},           {edtSkype, &contact.skype},
        {edtPager, &contact.pager}, {edtPostCode, &contact.postCode}};
    for (const auto& [edit, text] : edits)
        edit->setText(*text);
    cbCountry->setEditText(contact.country);
    cbCity->setEditText(contact.city);
    cbCProvince->setEditText(contact.province);
    // A text the birth-date parser cannot read leaves the edit on an invalid date and is kept in
    // unreadDateOfBirth_, so storing writes it back unchanged; a readable text clears it.
    const QDate born = birthDateFromText(contact.dateOfBirth);
    dtDateOfBirth->setDate(born);
    unreadDateOfBirth_ = born.isValid() ? QString() : contact.dateOfBirth;
    reAddress->clear();
    if (!contact.addressRtf.isEmpty())
        RtfReader::read(contact.addressRtf, *reAddress->document());
    // Filling the document marks it modified, so the flag is reset to make the loaded text the
    // unmodified state.
    reAddress->document()->setModified(false);
    lstEmail->clear();
    lstEmail->addItems(contact.emails);
    image_->ShowPicture(base64TextForm(contact.image), contact.imageType);
    // Runs after the list is filled, because emailAddresses() reads edtEmail and lstEmail to pair
    // the types with the addresses.
    more_->showMore(contact.more, emailAddresses());
    loading_ = false;
}

Contact ContactFrame::shownContact() const
{
    Contact contact;
    contact.name = edtName->text();
    contact.surname = edtSurname->text();
    // The kept unreadable text wins until the user edits the date, which clears it.
    contact.dateOfBirth = unreadDateOfBirth_.isEmpty() ? birthDateText(dtDateOfBirth->date()) : unreadDateOfBirth_;
    contact.email = edtEmail->text();
    contact.cell = edtCell->text();
    contact.landLine = edtLandLine->text();
    contact.fax = edtFax->text();
    contact.icq = edtICQ->text();
    contact.msn = edtMsn->text();
    contact.skype = edtSkype->text();
    contact.pager = edtPager->text();
    contact.country = cbCountry->currentText();
    contact.province = cbCProvince->currentText();
    contact.city = cbCity->currentText();
    contact.postCode = edtPostCode->text();
    // An empty document stores no RTF at all, leaving addressRtf empty.
    if (!reAddress->document()->isEmpty())
        contact.addressRtf = RtfWriter::write(*reAddress->document());
    // With no picture bytes, both image and imageType stay empty.
    if (image_->hasPictureBytes()) {
        contact.image = image_->pictureBytes();
        // A picture with no known extension is stored as ".jpg".
        contact.imageType = image_->extension().isEmpty() ? QStringLiteral(".jpg") : image_->extension();
    }
    for (int row = 0; row < lstEmail->count(); ++row)
        contact.emails << lstEmail->item(row)->text();
    contact.more = more_->more();
    return contact;
}

QStringList ContactFrame::emailAddresses() const
{
    // The e-mail field comes first, then each list entry, so list row n is address n + 1, the
    // order ContactMoreTab's type table follows. The field is included even when it is empty.
    QStringList addresses{edtEmail->text()};
    for (int row = 0; row < lstEmail->count(); ++row)
        addresses << lstEmail->item(row)->text();
    return addresses;
}

Outcome ContactFrame::storeShownItem(const TNodeData& item)
{
    // StoreItem works on a copy, and markerFollows is given that copy after StoreItem has had it.
    // The outcome is returned whether or not the store succeeded.
    TNodeData stored = item;
    // Language 0 is used when there are no settings.
    const int language = context().settings ? context().settings->language : 0;
    const Outcome outcome = storage_.StoreItem(stored, shownContact(), language);
    // The picture frame's own change flag is reset after every store.
    image_->setChanged(false);
    markerFollows(stored);
    return outcome;
}

QString ContactFrame::itemNoun() const
{
    return QStringLiteral("contact");
}

void ContactFrame::ClearEditor()
{
    // The item is forgotten first, so edited() has no shown item to mark while the empty contact
    // is filled in.
    forgetShownItem();
    showContact(Contact{});
    unreadDateOfBirth_.clear();
    // An empty editor is never blocked the way a damaged part is: the tabs and storing are enabled
    // again.
    tabs_->setEnabled(true);
    setStoreBlocked(false);
    setChanged(false);
}

void ContactFrame::edited()
{
    // Changes count only when the user makes them to a shown item; while showContact fills the
    // controls, or with nothing shown, they mark nothing.
    if (!loading_ && shownItem())
        setChanged(true);
}

void ContactFrame::listClicked()
{
    // The field above the list is where an entry is edited.
    if (QListWidgetItem* current = lstEmail->currentItem())
        edtEmail->setText(current->text());
}

void ContactFrame::addEmail()
{
    // An empty field adds nothing; after adding, the field is emptied so the next address can be
    // typed.
    if (edtEmail->text().isEmpty())
        return;
    lstEmail->addItem(edtEmail->text());
    edtEmail->clear();
    edited();
}

void ContactFrame::editEmail()
{
    // Without a current row nothing changes; otherwise that row takes the field's text.
    QListWidgetItem* current = lstEmail->currentItem();
    if (!current)
        return;
    current->setText(edtEmail->text());
    edited();
}

void ContactFrame::deleteEmails()
{
    // Rows are read before any item is deleted, because a deleted item no longer has a row; the
    // More tab drops the matching types by these numbers.
    const QList<QListWidgetItem*> selected = lstEmail->selectedItems();
    QList<int> rows;
    for (QListWidgetItem* each : selected)
        rows << lstEmail->row(each);
    // Each address's type goes with it.
    more_->removeListEntries(rows);
    for (QListWidgetItem* each : selected)
        delete each;
    // With nothing selected, no change is marked.
    if (!selected.isEmpty())
        edited();
}

void ContactFrame::mailTo()
{
    openShellAddress(QStringLiteral("mailto:"), edtEmail->text(), "@");
}

void ContactFrame::openSkype()
{
    openShellAddress(QStringLiteral("skype:"), edtSkype->text());
}

void ContactFrame::openMsn()
{
    openShellAddress(QStringLiteral("msn:"), edtMsn->text(), "@");
}

void ContactFrame::searchPostCode()
{
    openShellAddress(postCodeSearch, edtPostCode->text());
}

bool ContactFrame::eventFilter(QObject* watched, QEvent* event)
{
    // Double clicks on watched controls open them. A release on the e-mail field selects its text
    // through a zero-delay call, which runs after the edit's own handling of that release, since
    // the filter sees the event first.
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == edtEmail || watched == lstEmail->viewport())
            QTimer::singleShot(0, this, &ContactFrame::mailTo); // after the click has copied the entry
        else if (watched == edtSkype)
            openSkype();
        else if (watched == edtMsn)
            openMsn();
        else if (watched == edtPostCode)
            searchPostCode();
    } else if (event->type() == QEvent::MouseButtonRelease && watched == edtEmail) {
        // A click takes the whole address, ready to be replaced or copied.
        QTimer::singleShot(0, edtEmail, &QLineEdit::selectAll);
    }
    // No event is consumed here; the base class decides, so the controls still get every event.
    return StoredItemFrame::eventFilter(watched, event);
}

} // namespace nw::gui
