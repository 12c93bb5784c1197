#pragma once

#include "gui/frames/StoredItemFrame.h"
#include "types/contacts/ContactStorage.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QSplitter;
class QTabWidget;
class QTextEdit;

namespace nw::gui {

class ContactMoreTab;
class ImageFrame;
class NullableDateEdit;

// The editor of contact items (`TFrame2`): names, date of birth, photo and e-mail addresses on
// the "General" tab, the address and the other numbers on the "Location" tab, what address books
// say beyond those on the "More" tab. Everything goes to the contact's record in Contacts.xml
// (the "More" tab's beside the record's fields), which reaches the package file with the package
// save.
class ContactFrame : public StoredItemFrame
{
    Q_OBJECT

public:
    explicit ContactFrame(const FrameContext& context, QWidget* parent = nullptr);

    void LoadPart() override;
    void ShowItem(const TNodeData& item) override;
    void ClearEditor() override;

    // What the controls hold, as the record stores it.
    Contact shownContact() const;

    // The e-mail list's buttons.
    void addEmail();
    void editEmail();
    void deleteEmails();

    // The shell shortcuts: the address, built percent-encoded, handed to the desktop; nothing
    // happens for an empty field.
    void mailTo();
    void openSkype();
    void openMsn();
    void searchPostCode();

    QTabWidget& tabs() const { return *tabs_; }
    ImageFrame& imageFrame() const { return *image_; }
    ContactMoreTab& moreTab() const { return *more_; }

protected:
    Outcome storeShownItem(const TNodeData& item) override;
    QString itemNoun() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildGeneralTab();
    QWidget* buildDetails();
    QWidget* buildEmailGroup();
    QWidget* buildLocationTab();
    QLineEdit* lineEdit(const char* objectName, QWidget* parent);
    QComboBox* comboBox(const char* objectName, const QStringList& presets, QWidget* parent);
    void restoreSplitters();
    void showContact(const Contact& contact);
    void edited();
    void listClicked();
    QStringList emailAddresses() const;

    ContactStorage storage_;
    QTabWidget* tabs_ = nullptr;
    QSplitter* upperSplitter_ = nullptr;   // the upper panel above the e-mail group
    QSplitter* detailsSplitter_ = nullptr; // "Details" beside the photo
    QLineEdit* edtName = nullptr;
    QLineEdit* edtSurname = nullptr;
    NullableDateEdit* dtDateOfBirth = nullptr;
    QLineEdit* edtEmail = nullptr;
    QListWidget* lstEmail = nullptr;
    QLineEdit* edtICQ = nullptr;
    QLineEdit* edtSkype = nullptr;
    QLineEdit* edtMsn = nullptr;
    QLineEdit* edtCell = nullptr;
    QTextEdit* reAddress = nullptr;
    QLineEdit* edtPager = nullptr;
    QLineEdit* edtLandLine = nullptr;
    QLineEdit* edtFax = nullptr;
    QComboBox* cbCountry = nullptr;
    QComboBox* cbCity = nullptr;
    QComboBox* cbCProvince = nullptr;
    QLineEdit* edtPostCode = nullptr;
    ImageFrame* image_ = nullptr;
    ContactMoreTab* more_ = nullptr;

    // A stored date of birth this program cannot read is kept as it is until the user sets one.
    QString unreadDateOfBirth_;
    bool loading_ = false; // the frame itself fills the controls
};

} // namespace nw::gui
