/*
 * Lets the user keep the iCalendar sources of one calendar item, held in a CalendarSources for the
 * package. The constructor builds a list of sources beside an edit form and fills the list.
 * Choosing a row copies that source into the fields. addSource(), saveSource() and deleteSource()
 * write the fields back through CalendarSources, then refill the list. fetch() either reads a
 * local file or runs the shared ICalDownload inside a local event loop under a progress dialog,
 * and it rejects bytes that readICalendar() finds no events in. changed_ records that anything was
 * written, so the caller knows to show the item again.
 */
#include "ICalListingDialog.h"

#include "ICalDownload.h"

#include "gui/BalloonHint.h"
#include "gui/Prompts.h"
#include "types/calendar/ICalendarFile.h"
#include "types/common/DelphiColor.h"
#include "types/common/ExchangeFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace nw::gui {

namespace {

const QString importTitle = QStringLiteral("iCal Import");
const QString updateTitle = QStringLiteral("iCal Update");

} // namespace

ICalListingDialog::ICalListingDialog(Package& package, qint32 itemId, QWidget* parent)
    : QDialog(parent), package_(package), itemId_(itemId), sources_(package), download_(new ICalDownload(this))
{
    setObjectName(QStringLiteral("frmiCal"));
    setWindowTitle(QStringLiteral("iCalendar Listing"));
    auto* group = new QGroupBox(QStringLiteral("Ical Listing:"), this);
    lstSources_ = new QListWidget(group);
    lstSources_->setObjectName(QStringLiteral("lstSources"));
    connect(lstSources_, &QListWidget::currentRowChanged, this, &ICalListingDialog::sourceChosen);
    auto* fields = new QFormLayout;
    lblName_ = new QLabel(QStringLiteral("iCal Name:"), group);
    edtName_ = new QLineEdit(group);
    edtName_->setObjectName(QStringLiteral("edtName"));
    cbType_ = new QComboBox(group);
    cbType_->setObjectName(QStringLiteral("cbType"));
    cbType_->addItems({QStringLiteral("Local File"), QStringLiteral("Internet")});
    connect(cbType_, &QComboBox::currentIndexChanged, this, &ICalListingDialog::typeChosen);
    btnColor_ = new QToolButton(group);
    btnColor_->setObjectName(QStringLiteral("btnColor"));
    btnColor_->setText(QStringLiteral("Color"));
    auto* colors = new QMenu(btnColor_);
    // "No Color" stores black and "Automatic" stores red. Red is also the default colour and the
    // fallback that sourceChosen() uses for a stored value that cannot be read.
    connect(colors->addAction(QStringLiteral("No Color")), &QAction::triggered, this, [this] { color_ = Qt::black; });
    connect(colors->addAction(QStringLiteral("Automatic")), &QAction::triggered, this, [this] { color_ = Qt::red; });
    connect(colors->addAction(QStringLiteral("Other Colors...")), &QAction::triggered, this, [this] {
        QColor chosen = color_;
        if (Prompts::instance().chooseColor(this, chosen))
            color_ = chosen;
        // Brings this dialog back to the front after the colour chooser has closed.
        raise();
    });
    btnColor_->setMenu(colors);
    btnColor_->setPopupMode(QToolButton::InstantPopup);
    edtSource_ = new QLineEdit(group);
    edtSource_->setObjectName(QStringLiteral("edtSource"));
    cbCalType_ = new QComboBox(group);
    cbCalType_->setObjectName(QStringLiteral("cbCalType"));
    cbCalType_->addItems({QStringLiteral("Events"), QStringLiteral("Tasks")});
    cbCalType_->setEnabled(false);
    chkAutoUpdate_ = new QCheckBox(QStringLiteral("Auto Update"), group);
    chkAutoUpdate_->setObjectName(QStringLiteral("chkAutoUpdate"));
    chkAutoUpdate_->setEnabled(false);
    fields->addRow(lblName_, edtName_);
    fields->addRow(QStringLiteral("Type:"), cbType_);
    fields->addRow(QString(), btnColor_);
    fields->addRow(QStringLiteral("Source:"), edtSource_);
    fields->addRow(QStringLiteral("Show Calendar in:"), cbCalType_);
    fields->addRow(QString(), chkAutoUpdate_);
    auto* row = new QHBoxLayout(group);
    row->addWidget(lstSources_, 1);
    row->addLayout(fields, 2);

    auto* buttons = new QHBoxLayout;
    const std::pair<const char*, void (ICalListingDialog::*)()> commands[] = {
        {"&Add", &ICalListingDialog::addSource},
        {"Delete", &ICalListingDialog::deleteSource},
        {"Save", &ICalListingDialog::saveSource},
    };
    for (const auto& [caption, command] : commands) {
        auto* button = new QPushButton(QString::fromLatin1(caption), this);
        // Object names come from the caption without its mnemonic, so "&Add" becomes "btnAdd".
        button->setObjectName(QStringLiteral("btn") + QString::fromLatin1(caption).remove(QLatin1Char('&')));
        connect(button, &QPushButton::clicked, this, command);
        buttons->addWidget(button);
    }
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group, 1);
    layout->addLayout(buttons);

    // The dialog opens on Internet. typeChosen() is called explicitly so that the name label
    // matches that choice from the start.
    cbType_->setCurrentIndex(1);
    typeChosen(1);
    // The list is filled last because listSources() and the sourceChosen() it may lead to use the
    // widgets built above.
    listSources();
}

void ICalListingDialog::tell(const QString& title, const QString& text, int milliseconds)
{
    BalloonHint::showAt(mapToGlobal(rect().center()), title, text, milliseconds);
}

void ICalListingDialog::listSources()
{
    // listed_ keeps the same order as the list rows, so a row number indexes listed_ directly in
    // sourceChosen(), deleteSource() and saveSource().
    listed_ = sources_.sources(itemId_);
    // Blocking signals keeps clear() and addItem() from firing currentRowChanged. That would call
    // sourceChosen() and overwrite fields the user has typed.
    const QSignalBlocker quiet(lstSources_);
    lstSources_->clear();
    for (const ICalSource& source : listed_)
        lstSources_->addItem(source.Name);
}

void ICalListingDialog::sourceChosen(int row)
{
    if (row < 0 || row >= int(listed_.size()))
        return;
    const ICalSource& source = listed_[size_t(row)];
    edtName_->setText(source.Name);
    // Stored values are clamped to the two combo entries, so a stored Type of 5 shows as Internet
    // (1).
    cbType_->setCurrentIndex(qBound(0, source.Type, 1));
    chkAutoUpdate_->setChecked(source.AutoUpdate != 0);
    color_ = colorFromStored(source.Color, Qt::red);
    edtSource_->setText(source.Source);
    cbCalType_->setCurrentIndex(qBound(0, source.CalType, 1));
}

void ICalListingDialog::typeChosen(int type)
{
    lblName_->setText(type == 1 ? QStringLiteral("iCal Source") : QStringLiteral("iCal Name"));
}

ICalSource ICalListingDialog::fieldsAsSource() const
{
    // SourceID is left at its default here; saveSource() fills it from the selected row, and
    // adding lets CalendarSources assign one.
    ICalSource source;
    source.Name = edtName_->text();
    source.Type = cbType_->currentIndex();
    source.AutoUpdate = chkAutoUpdate_->isChecked() ? 1 : 0;
    source.Color = storedFromColor(color_);
    source.Source = edtSource_->text();
    source.CalType = cbCalType_->currentIndex();
    return source;
}

std::optional<QByteArray> ICalListingDialog::fetch(int type, const QString& where)
{
    QString problem;
    QByteArray bytes;
    if (type == 1) {
        // A download may take long: the user sees what is fetched and may cancel it.
        QProgressDialog progress(QStringLiteral("Downloading %1").arg(where), QStringLiteral("Cancel"), 0, 0, this);
        progress.setObjectName(QStringLiteral("DownloadProgress"));
        progress.setWindowTitle(QStringLiteral("iCal Download"));
        // Window-modal blocks only this dialog while the local loop keeps other events and the
        // network reply running.
        progress.setWindowModality(Qt::WindowModal);
        progress.setMinimumDuration(0);
        // Auto close and reset are off because the dialog is hidden by hand once finished() ends
        // the loop.
        progress.setAutoClose(false);
        progress.setAutoReset(false);
        QEventLoop waiting;
        // These connections end when the local loop and the progress dialog are destroyed at the
        // end of this block. Each fetch therefore connects afresh.
        connect(download_, &ICalDownload::finished, &waiting, &QEventLoop::quit);
        connect(&progress, &QProgressDialog::canceled, download_, &ICalDownload::cancel);
        download_->start(where);
        progress.show();
        // Returns once finished() fires. start() emits finished() after returning even for a
        // refused address, so the loop never waits for a signal that has already passed.
        waiting.exec();
        progress.hide();
        bytes = download_->bytes();
        problem = download_->problem();
        // The user knows why nothing came.
        if (download_->wasCancelled())
            return std::nullopt;
    } else {
        QFile file(where);
        if (!file.open(QIODevice::ReadOnly))
            problem = readProblem(where, file.errorString());
        else
            bytes = file.readAll();
    }
    // A file that is no calendar at all is not kept: it would show nothing, silently.
    if (problem.isEmpty()) {
        const ICalRead read = readICalendar(bytes);
        // The file is refused only when it gave no events and reported at least one problem. A
        // file with no events and no problems is still kept.
        if (read.events.empty() && !read.problems.isEmpty())
            problem = QStringLiteral("%1: %2").arg(where, read.problems.first());
    }
    if (!problem.isEmpty()) {
        Prompts::instance().warning(this, QStringLiteral("Nodewright"), problem);
        return std::nullopt;
    }
    return bytes;
}

void ICalListingDialog::addSource()
{
    // Shown before the local file dialog opens, so the hint appears even when the user then
    // cancels.
    tell(importTitle, QStringLiteral("Trying to Imported"), 2000);
    const int type = cbType_->currentIndex();
    if (type == 0) {
        const QString path =
            Prompts::instance().openFileName(this, QStringLiteral("Open"), edtSource_->text(),
                                             QStringLiteral("iCal Files (*.ics *.ICS);;All Files (*)"));
        if (path.isEmpty())
            return;
        edtSource_->setText(path);
        // A name typed by the user is kept. Otherwise the file name without its last extension is
        // used, so "/x/team.work.ics" gives "team.work".
        if (edtName_->text().trimmed().isEmpty())
            edtName_->setText(QFileInfo(path).completeBaseName());
    }
    // For Internet the address already in the Source field is downloaded. For Local File it is the
    // path chosen just above.
    const std::optional<QByteArray> bytes = fetch(type, edtSource_->text());
    if (!bytes)
        return;
    const CalendarSources::Added added = sources_.addSource(itemId_, fieldsAsSource(), *bytes);
    if (!added.ok) {
        Prompts::instance().warning(this, QStringLiteral("Nodewright"),
                                    QStringLiteral("The source cannot be added: %1").arg(added.error));
        return;
    }
    changed_ = true;
    listSources();
    tell(type == 1 ? QStringLiteral("iCal Downloaded") : importTitle, QStringLiteral("Succesfully Imported"), 2000);
}

void ICalListingDialog::deleteSource()
{
    // The current row is mapped through listed_ to the SourceID that the package uses.
    const int row = lstSources_->currentRow();
    if (row < 0 || row >= int(listed_.size()))
        return;
    if (sources_.removeSource(itemId_, listed_[size_t(row)].SourceID)) {
        changed_ = true;
        listSources();
    }
}

void ICalListingDialog::saveSource()
{
    const int row = lstSources_->currentRow();
    if (row < 0 || row >= int(listed_.size())) {
        tell(updateTitle, QStringLiteral("Unsuccesfully Updated, Try Adding the Item"), 5000);
        return;
    }
    ICalSource source = fieldsAsSource();
    // Only the SourceID comes from the listed source; every other field is taken from the form as
    // it stands.
    source.SourceID = listed_[size_t(row)].SourceID;
    if (!sources_.updateSource(itemId_, source)) {
        tell(updateTitle, QStringLiteral("Unsuccesfully Updated, Try Adding the Item"), 5000);
        return;
    }
    changed_ = true;
    listSources();
    // listSources() cleared the selection, so the row is chosen again, which also reloads the
    // fields from the saved source.
    lstSources_->setCurrentRow(row);
    // Every source of the item is fetched again here, not only the one that was saved. The hint
    // appears only when at least one succeeded.
    if (updateAll() > 0)
        tell(updateTitle, QStringLiteral("Succesfully Updated"), 2000);
}

int ICalListingDialog::updateAll()
{
    int updated = 0;
    // The sources are read again from the package instead of from listed_, so a source saved a
    // moment ago is fetched with its new address.
    for (const ICalSource& source : sources_.sources(itemId_)) {
        const std::optional<QByteArray> bytes = fetch(source.Type, source.Source);
        // The type check makes sure wasCancelled() refers to this source's download and not to an
        // earlier one.
        if (!bytes && source.Type == 1 && download_->wasCancelled())
            break; // the user's cancel stops the whole update
        if (!bytes)
            continue;
        if (const Outcome written = sources_.replaceFile(itemId_, source.SourceID, *bytes); !written.ok) {
            Prompts::instance().warning(this, QStringLiteral("Nodewright"), written.error);
            continue;
        }
        ++updated;
        changed_ = true;
        tell(updateTitle, source.Name + QStringLiteral(" Updated"), 5000);
    }
    tell(updateTitle, QStringLiteral("Completed Update"), 5000);
    return updated;
}

} // namespace nw::gui
