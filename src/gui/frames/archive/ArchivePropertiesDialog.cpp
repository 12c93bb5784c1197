#include "ArchivePropertiesDialog.h"

#include "gui/Prompts.h"
#include "gui/dialogs/NamedButton.h"

#include <QDateTimeEdit>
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

QDateTimeEdit* datePicker(const char* objectName, QWidget* parent)
{
    auto* picker = new QDateTimeEdit(parent);
    picker->setObjectName(QString::fromLatin1(objectName));
    picker->setDisplayFormat(QStringLiteral("yyyy/MM/dd hh:mm:ss"));
    picker->setCalendarPopup(true);
    return picker;
}

} // namespace

ArchivePropertiesDialog::ArchivePropertiesDialog(QWidget* parent)
    : QDialog(parent), edtName_(new QLineEdit(this)), edtVersion_(new QLineEdit(this)),
      dtpFileDate_(datePicker("dtpFileDate", this)), dtpModified_(datePicker("dtpModified", this)),
      edtSource_(new QLineEdit(this))
{
    setObjectName(QStringLiteral("frmArchiveProp"));
    setWindowTitle(QStringLiteral("frmArchiveProp"));
    edtName_->setObjectName(QStringLiteral("edtName"));
    edtVersion_->setObjectName(QStringLiteral("edtVersion"));
    edtSource_->setObjectName(QStringLiteral("edtSource"));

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
    QPushButton* save = namedButton(this, QStringLiteral("&Save"), "btnSave");
    save->setDefault(true);
    buttons->addButton(save, QDialogButtonBox::AcceptRole);
    buttons->addButton(namedButton(this, QStringLiteral("&Cancel"), "btnCancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons);
    resize(460, sizeHint().height());
}

void ArchivePropertiesDialog::showEntry(const rArchive& entry)
{
    edited_ = entry;
    edtName_->setText(entry.FileName);
    edtVersion_->setText(QString::number(entry.Version));
    dtpFileDate_->setDateTime(entry.FileDate.isValid() ? entry.FileDate : QDateTime());
    dtpModified_->setDateTime(entry.ModifiedDate.isValid() ? entry.ModifiedDate : QDateTime());
    edtSource_->setText(entry.Source);
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

void ArchivePropertiesDialog::accept()
{
    bool whole = false;
    const int version = edtVersion_->text().trimmed().toInt(&whole);
    if (!whole) {
        Prompts::instance().warning(this, windowTitle(),
                                    QStringLiteral("'%1' is not a valid integer value").arg(edtVersion_->text()));
        return;
    }
    edited_.FileName = edtName_->text();
    edited_.Version = version;
    edited_.Source = edtSource_->text();
    edited_.FileDate = dtpFileDate_->dateTime();
    edited_.ModifiedDate = dtpModified_->dateTime();
    QDialog::accept();
}

void ArchivePropertiesDialog::browseSource()
{
    const QString current = edtSource_->text();
    const QString folder =
        Prompts::instance().existingFolder(this, QStringLiteral("Source File:"), QFileInfo(current).absolutePath());
    if (folder.isEmpty())
        return;
    // The folder is where the file lives: the source stays a file's path, so reloading and
    // extracting keep working.
    const QString name = edtName_->text().isEmpty() ? QFileInfo(current).fileName() : edtName_->text();
    edtSource_->setText(QDir(folder).filePath(name));
}

} // namespace nw::gui
