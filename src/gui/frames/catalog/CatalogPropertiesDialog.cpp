/*
 * Builds the properties window for one catalog entry or group and turns its fields back into an
 * `Edit` for the frame's writer. The details form sits beside an image panel. `showEntry` and
 * `showGroup` load `edit_`, switch the entry-only rows on or off and bring the window up centred
 * on its screen. `save` reads the fields back into a copy of `edit_`, checking each number field
 * with `wholeNumber`, and closes only once the writer accepts the copy. The `ImageFrame` is made
 * on the first `showEntry`, so a dialog used only for groups never creates it.
 */
#include "CatalogPropertiesDialog.h"

#include "gui/IconLibrary.h"
#include "gui/Prompts.h"
#include "gui/dialogs/NamedButton.h"
#include "gui/widgets/DateAndTimeField.h"
#include "gui/widgets/ImageFrame.h"
#include "store/AppSettings.h"
#include "types/catalog/CatalogDate.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSplitter>
#include <QVBoxLayout>

#include <limits>

namespace nw::gui {

namespace {

// Gives a line edit with the given object name, parented to `parent`, so each field can be found
// by name.
QLineEdit* field(const char* objectName, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(objectName));
    return edit;
}

} // namespace

CatalogPropertiesDialog::CatalogPropertiesDialog(AppSettings* settings, QWidget* parent)
    : QDialog(parent), settings_(settings)
{
    setObjectName(QStringLiteral("frmCatalogProp"));
    setWindowTitle(QStringLiteral("Catalog Entry Properties"));
    // It stays open beside the frame, as a window of its own.
    setWindowModality(Qt::NonModal);

    auto* details = new QGroupBox(QStringLiteral("Details"), this);
    details->setObjectName(QStringLiteral("grpDetails"));
    edtName_ = field("edtName", details);
    edtSize_ = field("edtSize", details);
    edtAttr_ = field("edtAttr", details);
    dtpFileDate_ = new DateAndTimeField(details);
    dtpFileDate_->setObjectName(QStringLiteral("dtpFileDate"));
    // No date at all, which the catalog keeps as day number 0.
    dtpFileDate_->dateField().setPlaceholderText(QStringLiteral("(no date)"));
    // Any edit of the date sets the flag that `save` reads to decide whether `FDate` is rewritten
    // at all.
    connect(dtpFileDate_, &DateAndTimeField::edited, this, [this] { dateEdited_ = true; });
    edtSource_ = field("edtSource", details);
    cbType_ = new QComboBox(details);
    cbType_->setObjectName(QStringLiteral("cbType"));
    cbType_->addItem(IconLibrary::instance().icon(IconLibrary::FolderIcon), QStringLiteral("Folder/Directory"));
    edtItemID_ = field("edtItemID", details);
    edtParentID_ = field("edtParentID", details);
    lblNote_ = new QLabel(details);
    memNote_ = new QPlainTextEdit(details);
    memNote_->setObjectName(QStringLiteral("memNote"));

    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(dtpFileDate_, 1);
    auto* clearDate = namedButton(details, QStringLiteral("No Date"), "btnNoDate");
    // "No Date" empties the moment and counts as an edit, so `save` then stores 0.
    connect(clearDate, &QPushButton::clicked, this, [this] {
        dtpFileDate_->setMoment({});
        dateEdited_ = true;
    });
    dateRow->addWidget(clearDate);

    form_ = new QFormLayout;
    form_->addRow(QStringLiteral("Name"), edtName_);
    form_->addRow(QStringLiteral("Size"), edtSize_);
    form_->addRow(QStringLiteral("Attr:"), edtAttr_);
    form_->addRow(QStringLiteral("File Date"), dateRow);
    form_->addRow(QStringLiteral("Source:"), edtSource_);
    form_->addRow(QStringLiteral("Type:"), cbType_);
    form_->addRow(QStringLiteral("Item ID"), edtItemID_);
    form_->addRow(QStringLiteral("Parent ID"), edtParentID_);
    auto* detailsLayout = new QVBoxLayout(details);
    detailsLayout->addLayout(form_);
    detailsLayout->addWidget(lblNote_);
    detailsLayout->addWidget(memNote_, 1);

    pnlImage_ = new QWidget(this);
    pnlImage_->setObjectName(QStringLiteral("pnlImage"));
    auto* imageLayout = new QVBoxLayout(pnlImage_);
    imageLayout->setContentsMargins(0, 0, 0, 0);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(details);
    splitter->addWidget(pnlImage_);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    splitter->setChildrenCollapsible(false);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* save = namedButton(this, QStringLiteral("Save"), "btnSave");
    save->setDefault(true);
    buttons->addButton(save, QDialogButtonBox::AcceptRole);
    buttons->addButton(namedButton(this, QStringLiteral("Cancel"), "btnCancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CatalogPropertiesDialog::save);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addWidget(buttons);
    resize(800, 600);
}

void CatalogPropertiesDialog::showRows(bool entryFields)
{
    for (QWidget* each :
         {static_cast<QWidget*>(edtSize_), static_cast<QWidget*>(edtAttr_), static_cast<QWidget*>(edtSource_),
          static_cast<QWidget*>(cbType_), static_cast<QWidget*>(edtItemID_), static_cast<QWidget*>(edtParentID_)})
        form_->setRowVisible(each, entryFields);
    // Row 3 is "File Date", whose field is the `dateRow` layout rather than a widget, so it is
    // hidden by its index.
    form_->setRowVisible(3, entryFields);
    pnlImage_->setVisible(entryFields);
    lblNote_->setText(entryFields ? QStringLiteral("Note") : QStringLiteral("Description"));
}

void CatalogPropertiesDialog::showEntry(const rCatalogSub& entry, quint64 catalogToken)
{
    // Both `original` and `edited` start as the entry, and `group` stays empty, because
    // `showsGroup` reads `original.isGroup()`.
    edit_ = Edit{entry, entry, rCatalog{}, catalogToken};
    // The picture frame starts at the stored image size, or 1 without settings; a toggled size is
    // written back to the settings.
    if (!image_) {
        image_ = new ImageFrame(settings_ ? settings_->imgSize : 1, pnlImage_);
        image_->setObjectName(QStringLiteral("ImageFrame"));
        pnlImage_->layout()->addWidget(image_);
        connect(image_, &ImageFrame::imgSizeToggled, this, [this](int imgSize) {
            if (settings_)
                settings_->imgSize = imgSize;
        });
    }
    showRows(true);
    edtName_->setText(entry.Name);
    edtSize_->setText(QString::number(entry.Size));
    edtAttr_->setText(QString::number(entry.Attr));
    const QDateTime date = dateTimeFromDelphi(entry.FDate);
    // Day number 0 means no date and is shown as an empty field rather than converted.
    dtpFileDate_->setMoment(entry.FDate != 0 ? date : QDateTime());
    // Cleared after loading, so only changes made from here on rewrite the date.
    dateEdited_ = false;
    edtSource_->setText(entry.Source);
    // A type outside the combo's items leaves no selection; with the single "Folder/Directory"
    // item, an `aTpe` of 1 gives -1.
    cbType_->setCurrentIndex(entry.aTpe >= 0 && entry.aTpe < cbType_->count() ? entry.aTpe : -1);
    edtItemID_->setText(QString::number(entry.ItemID));
    edtParentID_->setText(QString::number(entry.ParentID));
    memNote_->setPlainText(entry.Note);
    image_->ShowPicture(entry.Image, entry.Ext);
    present();
}

void CatalogPropertiesDialog::showGroup(const rCatalogSub& node, const rCatalog& group, quint64 catalogToken)
{
    // For a group the node is kept unchanged as `original` and `edited`; the typed values go into
    // `group`.
    edit_ = Edit{node, node, group, catalogToken};
    showRows(false);
    edtName_->setText(group.Name);
    memNote_->setPlainText(group.Description);
    present();
}

void CatalogPropertiesDialog::present()
{
    // `rect()` is in the dialog's own coordinates, so subtracting its centre puts the dialog's
    // centre on the screen's free area.
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    edtName_->setFocus();
    show();
    raise();
    activateWindow();
}

std::optional<qint64> CatalogPropertiesDialog::wholeNumber(QLineEdit* field, qint64 lowest, qint64 highest)
{
    bool whole = false;
    // Surrounding spaces are accepted. `toLongLong` fails on text that is not a number or does not
    // fit 64 bits, and the range check does the rest: "3000000000" parses but fails against a
    // 32-bit limit.
    const qint64 value = field->text().trimmed().toLongLong(&whole);
    if (whole && value >= lowest && value <= highest)
        return value;
    // The message quotes the text as typed. The focus and selection go back to that field so the
    // user can retype it.
    Prompts::instance().warning(this, windowTitle(),
                                QStringLiteral("'%1' is not a valid integer value").arg(field->text()));
    field->setFocus();
    field->selectAll();
    return std::nullopt;
}

bool CatalogPropertiesDialog::save()
{
    // Works on a copy, so a save stopped by bad input or a refusing writer leaves `edit_` as it
    // was opened.
    Edit edit = edit_;
    if (showsGroup()) {
        edit.group.Name = edtName_->text();
        edit.group.Description = memNote_->toPlainText();
        // The node's name follows the group's name, so the writer gets the new name in both
        // records.
        edit.edited.Name = edit.group.Name;
    } else {
        // What is typed into the date counts, also when "Save" is reached without leaving it.
        if (!dtpFileDate_->commit())
            return false;
        // The numbers are checked in form order of importance: Item ID, Parent ID, Size, Attr. The
        // first bad one takes the focus and stops the save.
        constexpr qint64 low32 = std::numeric_limits<qint32>::min();
        constexpr qint64 high32 = std::numeric_limits<qint32>::max();
        const std::optional<qint64> itemId = wholeNumber(edtItemID_, low32, high32);
        if (!itemId)
            return false;
        const std::optional<qint64> parentId = wholeNumber(edtParentID_, low32, high32);
        if (!parentId)
            return false;
        // Size alone takes the full 64-bit range; the other number fields must fit 32 bits.
        const std::optional<qint64> size =
            wholeNumber(edtSize_, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
        if (!size)
            return false;
        const std::optional<qint64> attr = wholeNumber(edtAttr_, low32, high32);
        if (!attr)
            return false;
        rCatalogSub& entry = edit.edited;
        entry.Name = edtName_->text();
        entry.ItemID = qint32(*itemId);
        entry.ParentID = qint32(*parentId);
        entry.Size = *size;
        entry.Attr = qint32(*attr);
        // A date left as it was keeps its exact value, fractions of a second included.
        if (dateEdited_)
            entry.FDate = dtpFileDate_->moment().isValid() ? delphiDateTime(dtpFileDate_->moment()) : 0;
        // `image_` exists here because `showEntry` created it before any entry could be shown.
        entry.Ext = image_->extension();
        entry.Image = image_->PictureBase64();
        // The note box holds line feeds only; a note left as it was keeps its own line ends.
        if (memNote_->toPlainText() != QString(entry.Note).replace(QLatin1String("\r\n"), QLatin1String("\n")))
            entry.Note = memNote_->toPlainText();
        entry.Source = edtSource_->text();
        entry.aTpe = cbType_->currentIndex();
    }
    // With no writer set the save always goes through. A writer that returns false keeps the
    // dialog open with the values as typed.
    if (writer_ && !writer_(edit))
        return false;
    // `image_` is still null when only groups were ever shown. Clearing the flag marks the saved
    // picture as no longer changed.
    if (image_)
        image_->setChanged(false);
    QDialog::accept();
    return true;
}

} // namespace nw::gui
