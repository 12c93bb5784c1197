#pragma once

#include "store/AppSettings.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;

namespace nw::gui {

// Edits the application settings held in memory; the main window reads and writes the settings
// file. The fonts change at once (Cancel does not undo them), everything else only on "&Save".
class SettingsDialog : public QDialog
{
    Q_OBJECT

public:
    SettingsDialog(AppSettings& settings, QString programFolder, QWidget* parent = nullptr);

    // From the settings in memory; runs on every show. Never counts as the user's change.
    void loadControls();
    // The "&Save" button: the controls into the settings, then close.
    void save();

    static QString dictionaryFilter();
    static QString languageWarningText();
    static QString autoFocusHeader();
    static QString autoFocusText();

signals:
    void settingsSaved();
    // One of the fonts in the settings changed; whoever draws with them applies them now.
    void fontsChanged();
    // "Set Default Font" gave a new font (then fontsChanged too).
    void defaultFontChosen(const QFont& font);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void chooseBackupFolder();
    void chooseDictionary(QLineEdit* field);
    bool chooseFont(AppSettings::Font& font);
    void languageChanged();
    void lastNodeToggled(bool checked);
    QString stored(const QString& path) const;

    AppSettings& settings_;
    QString programFolder_;
    bool loading_ = false;

    QTabWidget* pages_;
    QSpinBox* spinHint;
    QCheckBox* CheckBox1;
    QCheckBox* cbLastNode;
    QLineEdit* edtBackupDir;
    QToolButton* btnBackupDir;
    QComboBox* cbSortType;
    QCheckBox* chkAskDelete;
    QComboBox* cbCompactOnSave;
    QPushButton* btnTreeMain;
    QPushButton* btnHighFont;
    QPushButton* btnSynFont;
    QCheckBox* chkUnicode;
    QComboBox* cbLanguage;
    QLineEdit* edtRchDictionary;
    QToolButton* btnRchDicOpn;
    QLineEdit* edtSynDictionary;
    QToolButton* btnSynDicOpn;
    QPushButton* btnSave;
    QPushButton* btnCancel;
};

} // namespace nw::gui
