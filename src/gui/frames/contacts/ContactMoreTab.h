#pragma once

#include "types/contacts/ContactStorage.h"

#include <QWidget>

class QLineEdit;
class QPlainTextEdit;
class QTableWidget;

namespace nw::gui {

// The "More" tab of the contact editor: what address books say beyond the record (name parts,
// nickname, company, department, job title, web pages, further numbers and the types of the
// e-mail addresses, a work address, notes), laid out as address books show it. What it does not
// show (the UID, the types of the record's numbers, vCard groups and properties kept as they
// came) is kept as it was shown and stored with the rest.
class ContactMoreTab : public QWidget
{
    Q_OBJECT

public:
    explicit ContactMoreTab(QWidget* parent = nullptr);

    // Fills the fields; `addresses` are the contact's e-mail field and list, whose types the
    // tab shows. Emits no `edited`.
    void showMore(const ContactMore& more, const QStringList& addresses);
    // What the fields hold, with what the tab keeps unshown.
    ContactMore more() const;

    // The e-mail field and list as the user changed them: the addresses shown beside the types.
    void showAddresses(const QStringList& addresses);
    // The list's entries at these rows went, and their types with them (the types are those of
    // the e-mail field, then of each entry of the list).
    void removeListEntries(QList<int> rows);

    void addPhone();
    void deletePhones();

signals:
    void edited();

private:
    QWidget* buildName();
    QWidget* buildWork();
    QWidget* buildNumbers();
    QWidget* buildWorkAddress();
    QLineEdit* lineEdit(const char* objectName);
    QPlainTextEdit* textEdit(const char* objectName);
    void tableChanged();

    ContactMore shown_; // as shown, for what the tab keeps without showing it
    bool loading_ = false;
    QLineEdit* edtPrefix = nullptr;
    QLineEdit* edtMiddleName = nullptr;
    QLineEdit* edtSuffix = nullptr;
    QLineEdit* edtNickname = nullptr;
    QLineEdit* edtCompany = nullptr;
    QLineEdit* edtDepartment = nullptr;
    QLineEdit* edtJobTitle = nullptr;
    QPlainTextEdit* edtWebPages = nullptr;
    QTableWidget* tblPhones = nullptr;
    QTableWidget* tblEmailTypes = nullptr;
    QPlainTextEdit* edtWorkStreet = nullptr;
    QLineEdit* edtWorkCity = nullptr;
    QLineEdit* edtWorkRegion = nullptr;
    QLineEdit* edtWorkPostCode = nullptr;
    QLineEdit* edtWorkCountry = nullptr;
    QPlainTextEdit* edtNotes = nullptr;
};

} // namespace nw::gui
