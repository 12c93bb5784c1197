/*
 * Builds the "More" tab of the contact editor and moves a ContactMore between the record and its
 * controls. showMore fills every control under loading_ and keeps the whole record in shown_;
 * more() starts from that copy, overwrites what the controls hold and returns it, so fields with
 * no control pass through unchanged. Every control raises edited() on change unless loading_ is
 * set. The e-mail type table has one row per address of the contact frame, its e-mail field as row
 * 0 followed by each list entry, which the frame keeps in step through showAddresses and
 * removeListEntries.
 */
#include "ContactMoreTab.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace nw::gui {

namespace {

QTableWidget* table(const char* objectName, const QStringList& headers)
{
    // Columns come from the header count, and the callers add the rows. Whole rows are selected
    // unless a caller changes it.
    auto* grid = new QTableWidget(0, int(headers.size()));
    grid->setObjectName(QString::fromLatin1(objectName));
    grid->setHorizontalHeaderLabels(headers);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->verticalHeader()->hide();
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Typing, F2 or a double click edit a cell; moving through the table does not.
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    return grid;
}

QString cellText(const QTableWidget& grid, int row, int column)
{
    const QTableWidgetItem* item = grid.item(row, column);
    // A cell never set reads as empty, and the text is trimmed, so a cell of blanks also counts as
    // empty.
    return item ? item->text().trimmed() : QString();
}

// An address shown beside its type is not edited there: the "General" tab is where it is.
QTableWidgetItem* addressItem(const QString& address)
{
    auto* item = new QTableWidgetItem(address);
    // Without ItemIsEditable the cell can be selected but not edited.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

} // namespace

ContactMoreTab::ContactMoreTab(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tabMore"));
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    grid->addWidget(buildName(), 0, 0);
    grid->addWidget(buildWork(), 0, 1);
    grid->addWidget(buildNumbers(), 1, 0);
    grid->addWidget(buildWorkAddress(), 1, 1);
    auto* notes = new QGroupBox(QStringLiteral("Notes"), page);
    // Notes spans both columns of row 2, and that row takes any extra height.
    edtNotes = textEdit("edtNotes");
    (new QVBoxLayout(notes))->addWidget(edtNotes);
    grid->addWidget(notes, 2, 0, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(2, 1);
    // A small window scrolls the tab rather than squeezing its fields to nothing.
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(page);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
}

QLineEdit* ContactMoreTab::lineEdit(const char* objectName)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(objectName));
    // lineEdit and textEdit connect the same guard, so changes made by showMore raise nothing.
    connect(edit, &QLineEdit::textChanged, this, [this] {
        if (!loading_)
            emit edited();
    });
    return edit;
}

QPlainTextEdit* ContactMoreTab::textEdit(const char* objectName)
{
    auto* edit = new QPlainTextEdit;
    edit->setObjectName(QString::fromLatin1(objectName));
    // Tab moves on to the next field instead of typing a tab into the text.
    edit->setTabChangesFocus(true);
    connect(edit, &QPlainTextEdit::textChanged, this, [this] {
        if (!loading_)
            emit edited();
    });
    return edit;
}

QWidget* ContactMoreTab::buildName()
{
    auto* group = new QGroupBox(QStringLiteral("Name"));
    auto* form = new QFormLayout(group);
    edtPrefix = lineEdit("edtPrefix");
    edtMiddleName = lineEdit("edtMiddleName");
    edtSuffix = lineEdit("edtSuffix");
    edtNickname = lineEdit("edtNickname");
    form->addRow(QStringLiteral("Title:"), edtPrefix);
    form->addRow(QStringLiteral("Middle name:"), edtMiddleName);
    form->addRow(QStringLiteral("Suffix:"), edtSuffix);
    form->addRow(QStringLiteral("Nickname:"), edtNickname);
    return group;
}

QWidget* ContactMoreTab::buildWork()
{
    auto* group = new QGroupBox(QStringLiteral("Work"));
    auto* form = new QFormLayout(group);
    edtCompany = lineEdit("edtCompany");
    edtDepartment = lineEdit("edtDepartment");
    edtJobTitle = lineEdit("edtJobTitle");
    edtWebPages = textEdit("edtWebPages");
    edtWebPages->setPlaceholderText(QStringLiteral("One address to a line"));
    edtWebPages->setLineWrapMode(QPlainTextEdit::NoWrap);
    form->addRow(QStringLiteral("Company:"), edtCompany);
    form->addRow(QStringLiteral("Department:"), edtDepartment);
    form->addRow(QStringLiteral("Job title:"), edtJobTitle);
    form->addRow(QStringLiteral("Web pages:"), edtWebPages);
    return group;
}

QWidget* ContactMoreTab::buildNumbers()
{
    auto* group = new QGroupBox(QStringLiteral("Further numbers and e-mail types"));
    auto* layout = new QVBoxLayout(group);
    tblPhones = table("tblPhones", {QStringLiteral("Type"), QStringLiteral("Number")});
    tblPhones->setToolTip(QStringLiteral("Types as address books give them: work, home, cell, fax, pager, voice; "
                                         "several joined by commas"));
    // itemChanged also fires for items set by code, which is why tableChanged checks loading_.
    connect(tblPhones, &QTableWidget::itemChanged, this, &ContactMoreTab::tableChanged);
    auto* buttons = new QHBoxLayout;
    auto* add = new QPushButton(QStringLiteral("Add Number"), group);
    add->setObjectName(QStringLiteral("btnAddPhone"));
    connect(add, &QPushButton::clicked, this, &ContactMoreTab::addPhone);
    auto* remove = new QPushButton(QStringLiteral("Delete Number"), group);
    remove->setObjectName(QStringLiteral("btnDeletePhone"));
    connect(remove, &QPushButton::clicked, this, &ContactMoreTab::deletePhones);
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch();
    tblEmailTypes = table("tblEmailTypes", {QStringLiteral("E-mail"), QStringLiteral("Type")});
    // Single cells are selected here, so a type cell can be picked without its row.
    tblEmailTypes->setSelectionBehavior(QAbstractItemView::SelectItems);
    // The addresses are the longer texts: they take the room, the types what they need.
    tblEmailTypes->horizontalHeader()->setStretchLastSection(false);
    tblEmailTypes->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // The type column keeps a width of 120 pixels while the address column stretches.
    tblEmailTypes->horizontalHeader()->resizeSection(1, 120);
    connect(tblEmailTypes, &QTableWidget::itemChanged, this, &ContactMoreTab::tableChanged);
    layout->addWidget(tblPhones, 1);
    layout->addLayout(buttons);
    layout->addWidget(tblEmailTypes, 1);
    return group;
}

QWidget* ContactMoreTab::buildWorkAddress()
{
    auto* group = new QGroupBox(QStringLiteral("Work address"));
    auto* form = new QFormLayout(group);
    edtWorkStreet = textEdit("edtWorkStreet");
    edtWorkCity = lineEdit("edtWorkCity");
    edtWorkRegion = lineEdit("edtWorkRegion");
    edtWorkPostCode = lineEdit("edtWorkPostCode");
    edtWorkCountry = lineEdit("edtWorkCountry");
    form->addRow(QStringLiteral("Street:"), edtWorkStreet);
    form->addRow(QStringLiteral("City:"), edtWorkCity);
    form->addRow(QStringLiteral("Province:"), edtWorkRegion);
    form->addRow(QStringLiteral("PostCode:"), edtWorkPostCode);
    form->addRow(QStringLiteral("Country:"), edtWorkCountry);
    return group;
}

void ContactMoreTab::tableChanged()
{
    if (!loading_)
        emit edited();
}

void ContactMoreTab::showMore(const ContactMore& more, const QStringList& addresses)
{
    loading_ = true;
    // The whole record is kept, so more() can return the fields no control shows just as they
    // arrived.
    shown_ = more;
    const std::pair<QLineEdit*, const QString*> edits[] = {
        {edtPrefix, &more.prefix},          {edtMiddleName, &more.middleName},
        {edtSuffix, &more.suffix},          {edtNickname, &more.nickname},
        {edtCompany, &more.company},        {edtDepartment, &more.department},
        {edtJobTitle, &more.jobTitle},      {edtWorkCity, &more.workCity},
        {edtWorkRegion, &more.workRegion},  {edtWorkPostCode, &more.workPostCode},
        {edtWorkCountry, &more.workCountry}};
    for (const auto& [edit, text] : edits)
        edit->setText(*text);
    edtWebPages->setPlainText(more.webPages.join(QLatin1Char('\n')));
    edtWorkStreet->setPlainText(more.workStreet);
    edtNotes->setPlainText(more.notes);
    tblPhones->setRowCount(0);
    for (const QString& phone : more.phones) {
        // Each phone text splits at its first colon: "work:123" gives type "work" and number
        // "123". Without a colon, indexOf gives -1, so the type is empty and the whole text is the
        // number.
        const qsizetype colon = phone.indexOf(QLatin1Char(':'));
        const int row = tblPhones->rowCount();
        tblPhones->insertRow(row);
        tblPhones->setItem(row, 0, new QTableWidgetItem(phone.first(std::max<qsizetype>(colon, 0))));
        tblPhones->setItem(row, 1, new QTableWidgetItem(phone.sliced(colon + 1)));
    }
    tblEmailTypes->setRowCount(0);
    // Types pair with addresses by position; value(row) gives an empty type past the end of
    // emailTypes.
    for (qsizetype row = 0; row < addresses.size(); ++row) {
        tblEmailTypes->insertRow(int(row));
        tblEmailTypes->setItem(int(row), 0, addressItem(addresses[row]));
        tblEmailTypes->setItem(int(row), 1, new QTableWidgetItem(more.emailTypes.value(row)));
        // An empty e-mail field has no address to type.
        tblEmailTypes->setRowHidden(int(row), addresses[row].isEmpty());
    }
    loading_ = false;
}

void ContactMoreTab::showAddresses(const QStringList& addresses)
{
    loading_ = true;
    // Resizing keeps the remaining rows with their type cells, so a type stays with its position.
    // Rows beyond the new count are dropped, new rows get an empty type cell, and every address
    // cell is replaced.
    tblEmailTypes->setRowCount(int(addresses.size()));
    for (int row = 0; row < tblEmailTypes->rowCount(); ++row) {
        tblEmailTypes->setItem(row, 0, addressItem(addresses[row]));
        if (!tblEmailTypes->item(row, 1))
            tblEmailTypes->setItem(row, 1, new QTableWidgetItem);
        tblEmailTypes->setRowHidden(row, addresses[row].isEmpty());
    }
    loading_ = false;
}

void ContactMoreTab::removeListEntries(QList<int> rows)
{
    // From the last, so that the rows before keep their numbers; the e-mail field is row 0.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (const int row : rows) {
        // List row n is table row n + 1, and a row the table does not have is skipped. List rows
        // {0, 2} remove table rows 3, then 1.
        if (row + 1 < tblEmailTypes->rowCount())
            tblEmailTypes->removeRow(row + 1);
    }
}

void ContactMoreTab::addPhone()
{
    const int row = tblPhones->rowCount();
    // The new row is filled under loading_, so adding it raises no edited(); a row whose number
    // stays empty is left out by more().
    loading_ = true;
    tblPhones->insertRow(row);
    tblPhones->setItem(row, 0, new QTableWidgetItem(QStringLiteral("work")));
    tblPhones->setItem(row, 1, new QTableWidgetItem);
    loading_ = false;
    // A number is what the new row lacks; typing goes straight into it.
    tblPhones->setFocus();
    tblPhones->setCurrentCell(row, 1);
    tblPhones->editItem(tblPhones->item(row, 1));
}

void ContactMoreTab::deletePhones()
{
    QList<int> rows;
    // selectedRows lists only fully selected rows; when there are none, the current row is deleted
    // instead. Rows are removed from the last so that earlier row numbers still hold.
    for (const QModelIndex& index : tblPhones->selectionModel()->selectedRows())
        rows << index.row();
    if (rows.isEmpty() && tblPhones->currentRow() >= 0)
        rows << tblPhones->currentRow();
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (const int row : rows)
        tblPhones->removeRow(row);
    if (!rows.isEmpty())
        emit edited();
}

ContactMore ContactMoreTab::more() const
{
    // Starting from shown_ keeps every field no control covers as showMore received it.
    ContactMore more = shown_;
    const std::pair<QString*, QLineEdit*> edits[] = {
        {&more.prefix, edtPrefix},          {&more.middleName, edtMiddleName},
        {&more.suffix, edtSuffix},          {&more.nickname, edtNickname},
        {&more.company, edtCompany},        {&more.department, edtDepartment},
        {&more.jobTitle, edtJobTitle},      {&more.workCity, edtWorkCity},
        {&more.workRegion, edtWorkRegion},  {&more.workPostCode, edtWorkPostCode},
        {&more.workCountry, edtWorkCountry}};
    for (const auto& [text, edit] : edits)
        *text = edit->text();
    more.webPages.clear();
    // Web pages are taken one per line and trimmed, and blank lines are dropped.
    for (const QString& line : edtWebPages->toPlainText().split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty())
            more.webPages << line.trimmed();
    }
    more.workStreet = edtWorkStreet->toPlainText();
    more.notes = edtNotes->toPlainText();
    more.phones.clear();
    for (int row = 0; row < tblPhones->rowCount(); ++row) {
        // A row without a number is not stored, but an empty type is still written, giving ":123".
        const QString number = cellText(*tblPhones, row, 1);
        if (!number.isEmpty())
            more.phones << cellText(*tblPhones, row, 0) + QLatin1Char(':') + number;
    }
    more.emailTypes.clear();
    for (int row = 0; row < tblEmailTypes->rowCount(); ++row)
        more.emailTypes << cellText(*tblEmailTypes, row, 1);
    // Trailing empty types are dropped, so ["home", "", ""] is stored as ["home"]; empty types in
    // between are kept so later types hold their positions.
    while (!more.emailTypes.isEmpty() && more.emailTypes.last().isEmpty())
        more.emailTypes.removeLast();
    return more;
}

} // namespace nw::gui
