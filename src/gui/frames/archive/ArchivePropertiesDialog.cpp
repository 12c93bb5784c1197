/*
 * Edits one archive entry in a modal form: showEntry copies the entry, fills the fields and sizes
 * the dialog to its texts; accept checks the dates and the version and writes the fields into that
 * copy, which editedEntry returns. Each date field has a flag that only its own "edited" signal
 * sets and showEntry clears, so a date the user never touched goes back as it came. The "..."
 * button changes the folder of the source path and keeps a file name at its end. showEntry comes
 * before exec, as accept works on the copy it made.
 */
#include "ArchivePropertiesDialog.h"

#include "gui/Prompts.h"
#include "gui/dialogs/NamedButton.h"
#include "gui/widgets/DateAndTimeField.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace nw::gui {

namespace {

DateAndTimeField* dateField(const char* objectName, QWidget* parent)
{
    // The dialog is the parent, so the field goes with it.
    auto* field = new DateAndTimeField(parent);
    field->setObjectName(QString::fromLatin1(objectName));
    // An entry's date that cannot be read, or none at all, shows as this.
    field->dateField().setPlaceholderText(QStringLiteral("(no date)"));
    return field;
}

// The field's moment when the user changed it to one; otherwise the one it was given, readable
// or not, so that a record keeps what it holds.
QDateTime editedDate(const DateAndTimeField* field, bool edited, const QDateTime& shown)
{
    // Example: an unreadable file date shows "(no date)"; left alone, edited is false and the old
    // value returns unchanged; edited into an empty field, the moment is invalid and the old value
    // is kept too.
    return edited && field->moment().isValid() ? field->moment() : shown;
}

} // namespace

ArchivePropertiesDialog::ArchivePropertiesDialog(QWidget* parent)
    : QDialog(parent), edtName_(new QLineEdit(this)), edtVersion_(new QLineEdit(this)),
      dtpFileDate_(dateField("dtpFileDate", this)), dtpModified_(dateField("dtpModified", this)),
      edtSource_(new QLineEdit(this))
{
    setObjectName(QStringLiteral("frmArchiveProp"));
    setWindowTitle(QStringLiteral("Archive Entry Properties"));
    edtName_->setObjectName(QStringLiteral("edtName"));
    edtVersion_->setObjectName(QStringLiteral("edtVersion"));
    edtSource_->setObjectName(QStringLiteral("edtSource"));
    connect(dtpFileDate_, &DateAndTimeField::edited, this, [this] { fileDateEdited_ = true; });
    connect(dtpModified_, &DateAndTimeField::edited, this, [this] { modifiedEdited_ = true; });

    auto* group = new QGroupBox(QStringLiteral("Item Properties:"), this);
    auto* form = new QFormLayout(group);
    form->addRow(QStringLiteral("Name:"), edtName_);
    form->addRow(QStringLiteral("Version:"), edtVersion_);
    form->addRow(QStringLiteral("File Date:"), dtpFileDate_);
    form->addRow(QStringLiteral("Modified Date:"), dtpModified_);
    auto* sourceRow = new QHBoxLayout;
    sourceRow->addWidget(edtSource_, 1);
    auto* browse = new QToolButton(this);
    browse->setObjectName(QStringLiteral("btnSource"));
    browse->setText(QStringLiteral("..."));
    connect(browse, &QToolButton::clicked, this, &ArchivePropertiesDialog::browseSource);
    sourceRow->addWidget(browse);
    form->addRow(QStringLiteral("Source File:"), sourceRow);

    auto* buttons = new QDialogButtonBox(this);
    // As the default button, "&Save" is pressed by Enter in any line edit.
    QPushButton* save = namedButton(this, QStringLiteral("&Save"), "btnSave");
    save->setDefault(true);
    buttons->addButton(save, QDialogButtonBox::AcceptRole);
    buttons->addButton(namedButton(this, QStringLiteral("&Cancel"), "btnCancel"), QDialogButtonBox::RejectRole);
    // Through the pointer to QDialog::accept the call still reaches the override below, as accept
    // is virtual, so Save runs its checks.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons);
}

void ArchivePropertiesDialog::showEntry(const rArchive& entry)
{
    // The copy keeps every member the form does not show, and the dates for editedDate to fall
    // back on.
    edited_ = entry;
    edtName_->setText(entry.FileName);
    edtVersion_->setText(QString::number(entry.Version));
    dtpFileDate_->setMoment(entry.FileDate);
    dtpModified_->setMoment(entry.ModifiedDate);
    // The flags are cleared after setMoment, so no signal raised by setting the moments counts as
    // an edit.
    fileDateEdited_ = false;
    modifiedEdited_ = false;
    edtSource_->setText(entry.Source);
    // The name and the source path show whole in the fields' font, as far as the screen allows.
    const QFontMetrics metrics(edtSource_->font());
    // Example: with an average character width of 7 pixels, a 300-pixel source and a 200-pixel
    // name give max(300, 200, 280) + 28 = 328.
    const int text = std::max({metrics.horizontalAdvance(entry.Source), metrics.horizontalAdvance(entry.FileName),
                               40 * metrics.averageCharWidth()}) +
                     4 * metrics.averageCharWidth();
    const QScreen* screen = this->screen();
    // Without a screen the width is not clamped to half of it.
    edtSource_->setMinimumWidth(screen ? std::min(text, screen->availableGeometry().width() / 2) : text);
    adjustSize();
    // adjustSize comes first, so rect() is the new size when centring.
    if (screen)
        move(screen->availableGeometry().center() - rect().center());
}

void ArchivePropertiesDialog::accept()
{
    // What is typed into a date counts, also when "&Save" is reached without leaving it.
    if (!dtpFileDate_->commit() || !dtpModified_->commit())
        return;
    bool whole = false;
    // " 3 " passes; "3.5" or an empty field fails, warns and leaves the dialog open.
    const int version = edtVersion_->text().trimmed().toInt(&whole);
    if (!whole) {
        Prompts::instance().warning(this, windowTitle(),
                                    QStringLiteral("'%1' is not a valid integer value").arg(edtVersion_->text()));
        return;
    }
    // Only past every check is edited_ written, so a refused Save leaves it as showEntry set it.
    edited_.FileName = edtName_->text();
    edited_.Version = version;
    edited_.Source = edtSource_->text();
    edited_.FileDate = editedDate(dtpFileDate_, fileDateEdited_, edited_.FileDate);
    edited_.ModifiedDate = editedDate(dtpModified_, modifiedEdited_, edited_.ModifiedDate);
    QDialog::accept();
}

void ArchivePropertiesDialog::browseSource()
{
    const QString current = edtSource_->text();
    const QString folder =
        Prompts::instance().existingFolder(this, QStringLiteral("Source File:"), QFileInfo(current).absolutePath());
    // An empty answer leaves the source as it was.
    if (folder.isEmpty())
        return;
    // The folder is where the file lives: the source stays a file's path, so reloading and
    // extracting keep working.
    const QString name = edtName_->text().isEmpty() ? QFileInfo(current).fileName() : edtName_->text();
    edtSource_->setText(QDir(folder).filePath(name));
}

} // namespace nw::gui
