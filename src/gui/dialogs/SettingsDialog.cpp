/*
 * Builds the three-page settings dialog and moves values between its controls and the AppSettings
 * object it was given. The constructor creates every control with an object name, lays the
 * controls out and connects them. loadControls copies the settings into the controls with loading_
 * set; it runs at construction and again on each non-spontaneous show. save writes the controls
 * back, emits settingsSaved and accepts, while the font buttons write their font into the settings
 * at once and emit fontsChanged. Paths pass through abbreviateProgramFolder on the way into the
 * settings and through expandProgramFolder before a file prompt starts from them.
 */
#include "SettingsDialog.h"

#include "gui/BalloonHint.h"
#include "gui/FontSettings.h"
#include "gui/Prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace nw::gui {

namespace {

// Sets a widget's object name from a Latin-1 literal and returns the same pointer, so a control
// can be created, named and assigned in one expression.
template <typename Widget> Widget* named(Widget* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Puts a line edit and its "..." button side by side in a margin-free row widget, which the form
// layouts then take as a single field.
QWidget* withButton(QWidget* parent, QLineEdit* field, QToolButton* button)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(field);
    layout->addWidget(button);
    return row;
}

// How long, in milliseconds, the hint shown on ticking cbLastNode stays up.
constexpr int autoFocusHintMs = 3000;

} // namespace

// The dialog is modeless, so it can stay open beside its parent. The settings are held by
// reference, so every write lands directly in the caller's object.
SettingsDialog::SettingsDialog(AppSettings& settings, QString programFolder, QWidget* parent)
    : QDialog(parent), settings_(settings), programFolder_(std::move(programFolder))
{
    setObjectName(QStringLiteral("TformSetup"));
    setWindowTitle(QStringLiteral("Configuration"));
    setModal(false);

    pages_ = named(new QTabWidget(this), "PageControl1");

    // General
    auto* general = named(new QWidget(pages_), "tabGeneral");
    spinHint = named(new QSpinBox(general), "spinHint");
    // Any non-negative hint time is accepted, and the arrows step it by 500.
    spinHint->setRange(0, INT_MAX);
    spinHint->setSingleStep(500);
    CheckBox1 = named(new QCheckBox(QStringLiteral("Auto Focus on Edit Window:"), general), "CheckBox1");
    cbLastNode = named(new QCheckBox(QStringLiteral("Focus last node on load:"), general), "cbLastNode");
    edtBackupDir = named(new QLineEdit(general), "edtBackupDir");
    btnBackupDir = named(new QToolButton(general), "btnBackupDir");
    btnBackupDir->setText(QStringLiteral("..."));
    cbSortType = named(new QComboBox(general), "cbSortType");
    // Index 0 is "A..Z" and index 1 is "Type". loadControls maps the stored sortType text to these
    // indexes, and save stores the current text back.
    cbSortType->addItems({QStringLiteral("A..Z"), QStringLiteral("Type")});
    chkAskDelete = named(new QCheckBox(QStringLiteral("Ask before deleting items"), general), "chkAskDelete");
    cbCompactOnSave = named(new QComboBox(general), "cbCompactOnSave");
    // In the order of the setting's values.
    cbCompactOnSave->addItems({QStringLiteral("Never"), QStringLiteral("After deleting protected items"),
                               QStringLiteral("After deleting any item")});
    cbCompactOnSave->setToolTip(QStringLiteral("A deleted item's content stays in the package file until it is "
                                               "compacted; compacting with the save removes it at once."));

    auto* fonts = named(new QGroupBox(QStringLiteral("Fonts"), general), "GroupBox1");
    btnTreeMain = named(new QPushButton(QStringLiteral("Set Tree Font"), fonts), "btnTreeMain");
    btnHighFont = named(new QPushButton(QStringLiteral("Set HighLight Font"), fonts), "btnHighFont");
    btnSynFont = named(new QPushButton(QStringLiteral("Set Default Font"), fonts), "btnSynFont");
    // One text mode only here; the box stays for the setting's sake and is never shown.
    chkUnicode = named(new QCheckBox(QStringLiteral("Use Unicode"), fonts), "chkUnicode");
    chkUnicode->setVisible(false);
    cbLanguage = named(new QComboBox(fonts), "cbLanguage");
    cbLanguage->addItems({QStringLiteral("English"), QStringLiteral("Non English")});
    auto* fontsLayout = new QVBoxLayout(fonts);
    // The static_casts give the initializer list one element type, QWidget*, so a single loop can
    // lay out the buttons, the hidden box and the combo.
    for (QWidget* widget :
         {static_cast<QWidget*>(btnTreeMain), static_cast<QWidget*>(btnHighFont), static_cast<QWidget*>(btnSynFont),
          static_cast<QWidget*>(chkUnicode), static_cast<QWidget*>(cbLanguage)})
        fontsLayout->addWidget(widget);

    auto* generalLayout = new QFormLayout(general);
    generalLayout->addRow(QStringLiteral("Hint show time:"), spinHint);
    generalLayout->addRow(CheckBox1);
    generalLayout->addRow(cbLastNode);
    generalLayout->addRow(QStringLiteral("Backup Dir:"), withButton(general, edtBackupDir, btnBackupDir));
    generalLayout->addRow(QStringLiteral("Sort Method:"), cbSortType);
    generalLayout->addRow(chkAskDelete);
    generalLayout->addRow(QStringLiteral("Compact on save:"), cbCompactOnSave);
    generalLayout->addRow(fonts);
    pages_->addTab(general, QStringLiteral("General"));

    // Rich text
    auto* rich = named(new QWidget(pages_), "tabRich");
    edtRchDictionary = named(new QLineEdit(rich), "edtRchDictionary");
    btnRchDicOpn = named(new QToolButton(rich), "btnRchDicOpn");
    btnRchDicOpn->setText(QStringLiteral("..."));
    auto* richLayout = new QFormLayout(rich);
    richLayout->addRow(QStringLiteral("Dictionary:"), withButton(rich, edtRchDictionary, btnRchDicOpn));
    pages_->addTab(rich, QStringLiteral("Documents"));

    // Syntax
    auto* syntax = named(new QWidget(pages_), "tabSyntax");
    edtSynDictionary = named(new QLineEdit(syntax), "edtSynDictionary");
    btnSynDicOpn = named(new QToolButton(syntax), "btnSynDicOpn");
    btnSynDicOpn->setText(QStringLiteral("..."));
    auto* syntaxLayout = new QFormLayout(syntax);
    syntaxLayout->addRow(QStringLiteral("Dictionary:"), withButton(syntax, edtSynDictionary, btnSynDicOpn));
    pages_->addTab(syntax, QStringLiteral("Syntax Highlighters"));

    btnSave = named(new QPushButton(QStringLiteral("&Save"), this), "btnSave");
    // Save is the default button, so Enter in a field saves. Cancel is kept from being
    // auto-default, so it never takes Enter when it has focus.
    btnSave->setDefault(true);
    btnCancel = named(new QPushButton(QStringLiteral("&Cancel"), this), "btnCancel");
    btnCancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    layout->addLayout(buttons);

    connect(btnBackupDir, &QToolButton::clicked, this, &SettingsDialog::chooseBackupFolder);
    // Both dictionary buttons share chooseDictionary, and each lambda passes the field it fills.
    connect(btnRchDicOpn, &QToolButton::clicked, this, [this] { chooseDictionary(edtRchDictionary); });
    connect(btnSynDicOpn, &QToolButton::clicked, this, [this] { chooseDictionary(edtSynDictionary); });
    connect(btnTreeMain, &QPushButton::clicked, this, [this] { chooseFont(settings_.mainFont); });
    connect(btnHighFont, &QPushButton::clicked, this, [this] { chooseFont(settings_.highFont); });
    // Only the default font is also emitted as a QFont, and only when the font dialog was
    // accepted; chooseFont has already emitted fontsChanged by then.
    connect(btnSynFont, &QPushButton::clicked, this, [this] {
        if (chooseFont(settings_.synFont))
            emit defaultFontChosen(screenFont(settings_.synFont).font);
    });
    // Both slots return early while loading_ is set, so filling the controls never pops their
    // messages.
    connect(cbLanguage, &QComboBox::currentIndexChanged, this, &SettingsDialog::languageChanged);
    connect(cbLastNode, &QCheckBox::toggled, this, &SettingsDialog::lastNodeToggled);
    connect(btnSave, &QPushButton::clicked, this, &SettingsDialog::save);
    // Cancel only rejects. Fonts chosen while the dialog was open are already in the settings and
    // stay there.
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Fills the controls once at construction; showEvent refills them on each later show that is
    // not spontaneous.
    loadControls();
}

void SettingsDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Coming back from a minimised state keeps what the user typed.
    if (!event->spontaneous())
        loadControls();
}

void SettingsDialog::loadControls()
{
    // The flag is restored to its earlier value rather than cleared, so a nested call made while
    // loading_ is already set keeps it set until the outer load ends.
    const bool wasLoading = loading_;
    loading_ = true;
    spinHint->setValue(settings_.hintHidePause);
    CheckBox1->setChecked(settings_.dontFocusOut);
    edtRchDictionary->setText(settings_.dictionary);
    edtSynDictionary->setText(settings_.globalDictFile);
    // The hidden Unicode box is always shown unticked, whatever the settings hold.
    chkUnicode->setChecked(false);
    // A stored language outside the combo's range, for example 5 with two entries, selects no
    // entry (-1) instead of being coerced. save then keeps the stored value, because it writes
    // only a non-negative index.
    cbLanguage->setCurrentIndex(settings_.language >= 0 && settings_.language < cbLanguage->count() ? settings_.language
                                                                                                    : -1);
    edtBackupDir->setText(settings_.backupDir);
    // Any sortType other than exactly "Type" shows as "A..Z", including an empty one.
    cbSortType->setCurrentIndex(settings_.sortType == QStringLiteral("Type") ? 1 : 0);
    cbLastNode->setChecked(settings_.loadLast);
    chkAskDelete->setChecked(settings_.askBeforeDelete);
    // An out-of-range compactOnSave is clamped to the nearest entry: -1 shows "Never" and 7 shows
    // "After deleting any item". save then writes that clamped index back.
    cbCompactOnSave->setCurrentIndex(std::clamp(settings_.compactOnSave, 0, cbCompactOnSave->count() - 1));
    loading_ = wasLoading;
}

QString SettingsDialog::stored(const QString& path) const
{
    // Every path field goes through this before being stored, measured against the program folder
    // given at construction.
    return abbreviateProgramFolder(path, programFolder_);
}

void SettingsDialog::save()
{
    settings_.hintHidePause = spinHint->value();
    settings_.dontFocusOut = CheckBox1->isChecked();
    settings_.dictionary = stored(edtRchDictionary->text());
    settings_.globalDictFile = stored(edtSynDictionary->text());
    // With no entry selected (index -1), the stored language is left untouched.
    if (cbLanguage->currentIndex() >= 0)
        settings_.language = cbLanguage->currentIndex();
    settings_.backupDir = stored(edtBackupDir->text());
    // The combo's text, not its index, is stored, so the setting reads "A..Z" or "Type".
    settings_.sortType = cbSortType->currentText();
    settings_.loadLast = cbLastNode->isChecked();
    settings_.askBeforeDelete = chkAskDelete->isChecked();
    settings_.compactOnSave = cbCompactOnSave->currentIndex();
    // The signal is emitted before accept, so listeners see the new values while the dialog is
    // still open.
    emit settingsSaved();
    accept();
}

void SettingsDialog::chooseBackupFolder()
{
    // The prompt starts from the expanded form of what the field holds. An empty result leaves the
    // field as it was, and a chosen folder is entered as returned; it is abbreviated only when
    // save passes it through stored.
    const QString folder = Prompts::instance().existingFolder(
        this, QStringLiteral("Backup Dir"), expandProgramFolder(edtBackupDir->text(), programFolder_));
    if (!folder.isEmpty())
        edtBackupDir->setText(folder);
}

void SettingsDialog::chooseDictionary(QLineEdit* field)
{
    const QString current = expandProgramFolder(field->text(), programFolder_);
    // With an empty field the prompt opens in the program folder; otherwise it opens in the folder
    // of the current file.
    const QString startFolder = current.isEmpty() ? programFolder_ : QFileInfo(current).absolutePath();
    const QString file =
        Prompts::instance().openFileName(this, QStringLiteral("Open"), startFolder, dictionaryFilter());
    // The chosen file is abbreviated immediately, so the field already shows the form that will be
    // stored.
    if (!file.isEmpty())
        field->setText(stored(file));
}

bool SettingsDialog::chooseFont(AppSettings::Font& font)
{
    const ScreenFont current = screenFont(font);
    QFont chosen = current.font;
    // The prompt edits a copy of the current font. Returning false leaves the setting untouched
    // and emits nothing.
    if (!Prompts::instance().chooseFont(this, chosen))
        return false;
    AppSettings::Font replacement = storedFont(chosen, current.color);
    // The font dialog has no colour; the stored colour text stays exactly as it was.
    replacement.color = font.color;
    // The whole font record is replaced in one assignment, after its colour text has been
    // restored.
    font = replacement;
    emit fontsChanged();
    return true;
}

void SettingsDialog::languageChanged()
{
    if (loading_)
        return;
    // The warning is informational only; the new index is applied only by save.
    Prompts::instance().information(this, windowTitle(), languageWarningText());
}

void SettingsDialog::lastNodeToggled(bool checked)
{
    // Only ticking the box shows the hint; unticking is silent.
    if (loading_ || !checked)
        return;
    BalloonHint::showAtCursor(autoFocusHeader(), autoFocusText(), autoFocusHintMs);
}

QString SettingsDialog::dictionaryFilter()
{
    // The filter lists three spellings of the extension, so the dialog also matches on file
    // systems that compare case-sensitively.
    return QStringLiteral("Dictionary Files (*.Dic *.dic *.DIC);;All Files (*)");
}

QString SettingsDialog::languageWarningText()
{
    return QStringLiteral("NB!! Changing between languages can have garbled unreadable text and loss of data on "
                          "certain frames. IE Calendar and Catalog\n\rChoose a language and stick with it. If you "
                          "plan on using more than one language choose \"Non English\"");
}

QString SettingsDialog::autoFocusHeader()
{
    return QStringLiteral("Auto Focus Item");
}

QString SettingsDialog::autoFocusText()
{
    return QStringLiteral("Please note that this can introduce a delay on load up time");
}

} // namespace nw::gui
