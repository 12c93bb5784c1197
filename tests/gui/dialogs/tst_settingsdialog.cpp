/*
 * Qt Test cases for the settings dialog, built directly on an AppSettings owned by the test, with
 * a temporary directory used as the program folder. Before each test, init creates a fresh
 * RecordingPrompts, which answers the file and font choosers from queued answers and records the
 * messages, filters and start folders requested. After saving, tests read settings_ to see what
 * the dialog wrote; before showing or reloading, they change it to check what the dialog displays.
 * Other tests cover folder and dictionary paths shortened relative to the program folder, font
 * buttons, cancelling, and warnings shown only for changes the user makes.
 */
#include "ScriptedPrompts.h"
#include "gui/BalloonHint.h"
#include "gui/dialogs/SettingsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

using nw::AppSettings;
using nw::gui::BalloonHint;
using nw::gui::SettingsDialog;
using nw::gui::test::ScriptedPrompts;

namespace {

// Also keeps the filter and start folder of the file choosers.
class RecordingPrompts : public ScriptedPrompts
{
public:
    // Both lists grow in call order, one entry for each file chooser request.
    QStringList filters;
    QStringList startPaths;

    QString openFileName(QWidget* parent, const QString& caption, const QString& path, const QString& filter) override
    {
        filters << filter;
        startPaths << path;
        // After recording, the base class supplies the next scripted answer.
        return ScriptedPrompts::openFileName(parent, caption, path, filter);
    }
};

// Every value differs from the defaults, so each control showing it proves it was loaded.
AppSettings unusualSettings()
{
    AppSettings settings;
    settings.hintHidePause = 2500;
    settings.dontFocusOut = false;
    settings.loadLast = true;
    settings.backupDir = QStringLiteral("./bak");
    settings.sortType = QStringLiteral("Type");
    settings.language = 1;
    settings.dictionary = QStringLiteral("./rich.dic");
    settings.globalDictFile = QStringLiteral(".\\words.dic");
    settings.askBeforeDelete = false;
    settings.compactOnSave = AppSettings::CompactAfterDeleting;
    return settings;
}

} // namespace

class SettingsDialogTest : public QObject
{
    Q_OBJECT

private:
    // Created once per test object and shared by all tests, so the program folder path stays the
    // same across them.
    QTemporaryDir programFolder_;
    std::unique_ptr<RecordingPrompts> prompts_;
    AppSettings settings_;
    // Rebuilt by makeDialog on settings_ and the program folder; cleanup destroys it before the
    // prompts object.
    std::unique_ptr<SettingsDialog> dialog_;

    // A missing control aborts the whole run through qFatal instead of returning null.
    template <typename Widget> Widget* child(const char* name)
    {
        auto* widget = dialog_->findChild<Widget*>(QString::fromLatin1(name));
        if (!widget)
            qFatal("no control %s", name);
        return widget;
    }
    QString inProgramFolder(const QString& rest) const { return programFolder_.path() + u'/' + rest; }
    void makeDialog() { dialog_ = std::make_unique<SettingsDialog>(settings_, programFolder_.path()); }

private slots:
    void init()
    {
        prompts_ = std::make_unique<RecordingPrompts>();
        // Resets to defaults so values changed by one test do not carry into the next.
        settings_ = AppSettings();
        BalloonHint::forgetLastShown();
    }
    void cleanup()
    {
        dialog_.reset();
        prompts_.reset();
    }

    void controlsShowTheSettings()
    {
        settings_ = unusualSettings();
        makeDialog();
        QCOMPARE(dialog_->objectName(), QStringLiteral("TformSetup"));
        QCOMPARE(dialog_->windowTitle(), QStringLiteral("Configuration"));
        QCOMPARE(child<QSpinBox>("spinHint")->value(), 2500);
        QVERIFY(!child<QCheckBox>("CheckBox1")->isChecked());
        QVERIFY(child<QCheckBox>("cbLastNode")->isChecked());
        QCOMPARE(child<QLineEdit>("edtBackupDir")->text(), QStringLiteral("./bak"));
        QCOMPARE(child<QComboBox>("cbSortType")->currentText(), QStringLiteral("Type"));
        // Language index 1 is shown as "Non English".
        QCOMPARE(child<QComboBox>("cbLanguage")->currentText(), QStringLiteral("Non English"));
        QCOMPARE(child<QLineEdit>("edtRchDictionary")->text(), QStringLiteral("./rich.dic"));
        QCOMPARE(child<QLineEdit>("edtSynDictionary")->text(), QStringLiteral(".\\words.dic"));
        QVERIFY(!child<QCheckBox>("chkUnicode")->isChecked());
        // The Unicode box is loaded unchecked and kept hidden.
        QVERIFY(child<QCheckBox>("chkUnicode")->isHidden());
        QVERIFY(!child<QCheckBox>("chkAskDelete")->isChecked());
        QCOMPARE(child<QComboBox>("cbCompactOnSave")->currentText(), QStringLiteral("After deleting any item"));

        auto* pages = dialog_->findChild<QTabWidget*>();
        QStringList captions;
        for (int page = 0; page < pages->count(); ++page)
            captions << pages->tabText(page);
        QCOMPARE(captions, QStringList({"General", "Documents", "Syntax Highlighters"}));
        // Loading is not the user's change: no warning, no balloon.
        QVERIFY(prompts_->messages.isEmpty());
        QVERIFY(BalloonHint::lastShown().header.isEmpty());
    }

    void savingUnchangedControlsKeepsTheSettings()
    {
        settings_ = unusualSettings();
        const AppSettings before = settings_;
        makeDialog();
        QSignalSpy saved(dialog_.get(), &SettingsDialog::settingsSaved);
        child<QPushButton>("btnSave")->click();
        QCOMPARE(saved.count(), 1);
        // A save with no edits must leave every field equal to what was loaded.
        QVERIFY(settings_ == before);
    }

    void saveWritesEveryControlBack()
    {
        makeDialog();
        dialog_->show();
        child<QSpinBox>("spinHint")->setValue(4000);
        child<QCheckBox>("CheckBox1")->setChecked(false);
        child<QCheckBox>("cbLastNode")->setChecked(true);
        child<QLineEdit>("edtBackupDir")->setText(QStringLiteral("/var/backups/nodes"));
        // Index 1 of the sort list is "Type" and index 0 of the compact list is CompactNever, as
        // the later assertions show.
        child<QComboBox>("cbSortType")->setCurrentIndex(1);
        child<QComboBox>("cbLanguage")->setCurrentIndex(1);
        child<QLineEdit>("edtRchDictionary")->setText(QStringLiteral("/usr/share/dict/rich.dic"));
        child<QLineEdit>("edtSynDictionary")->setText(inProgramFolder(QStringLiteral("syn.dic")));
        child<QCheckBox>("chkAskDelete")->setChecked(false);
        child<QComboBox>("cbCompactOnSave")->setCurrentIndex(0);

        child<QPushButton>("btnSave")->click();

        QCOMPARE(settings_.hintHidePause, 4000);
        QVERIFY(!settings_.dontFocusOut);
        QVERIFY(settings_.loadLast);
        QCOMPARE(settings_.backupDir, QStringLiteral("/var/backups/nodes"));
        QCOMPARE(settings_.sortType, QStringLiteral("Type"));
        QCOMPARE(settings_.language, 1);
        QCOMPARE(settings_.dictionary, QStringLiteral("/usr/share/dict/rich.dic"));
        // A dictionary inside the program folder is stored as "./syn.dic".
        QCOMPARE(settings_.globalDictFile, QStringLiteral("./syn.dic"));
        QVERIFY(!settings_.askBeforeDelete);
        QCOMPARE(settings_.compactOnSave, int(AppSettings::CompactNever));
        QVERIFY(!dialog_->isVisible());
    }

    void backupFolderIsStoredRelativeToTheProgram_data()
    {
        // The rows show that a trailing separator is dropped, the folder matches in any letter
        // case, and only a whole folder name is shortened, so "<prog>x" stays absolute.
        QTest::addColumn<QString>("typed"); // "<prog>" stands for the program's folder
        QTest::addColumn<QString>("stored");
        // clang-format off
        QTest::newRow("subfolder") << "<prog>/backup" << "./backup";
        QTest::newRow("subfolder with separator") << "<prog>/backup/" << "./backup";
        QTest::newRow("the folder itself") << "<prog>/" << "./";
        QTest::newRow("other letter case") << "<PROG>/backup" << "./backup";
        QTest::newRow("a folder named like it") << "<prog>x/backup" << "<prog>x/backup";
        QTest::newRow("elsewhere") << "/srv/backup" << "/srv/backup";
        QTest::newRow("already short") << "./backup" << "./backup";
        // clang-format on
    }

    void backupFolderIsStoredRelativeToTheProgram()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        const QString folder = programFolder_.path();
        // Replaces the placeholder with the real folder, or with its upper-case form for the
        // letter-case row.
        const auto expand = [&](QString text) {
            return text.replace(QStringLiteral("<prog>"), folder).replace(QStringLiteral("<PROG>"), folder.toUpper());
        };
        makeDialog();
        child<QLineEdit>("edtBackupDir")->setText(expand(typed));
        dialog_->save();
        // save() is called directly here, without clicking the button, and still writes the
        // shortened path.
        QCOMPARE(settings_.backupDir, expand(stored));
    }

    void backupFolderButtonFillsTheField()
    {
        makeDialog();
        prompts_->fileAnswers.push_back(inProgramFolder(QStringLiteral("old")));
        child<QToolButton>("btnBackupDir")->click();
        QCOMPARE(child<QLineEdit>("edtBackupDir")->text(), inProgramFolder(QStringLiteral("old")));
        dialog_->save();
        // A folder picked inside the program folder is shown in full but stored as "./old".
        QCOMPARE(settings_.backupDir, QStringLiteral("./old"));
    }

    void dictionaryButtons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("otherField");
        QTest::addColumn<QString>("chosen"); // relative to the program's folder unless absolute
        QTest::addColumn<QString>("shown");

        // clang-format off
        QTest::newRow("rich, program folder")
            << "btnRchDicOpn" << "edtRchDictionary" << "edtSynDictionary" << "english.dic" << "./english.dic";
        QTest::newRow("syntax, program folder")
            << "btnSynDicOpn" << "edtSynDictionary" << "edtRchDictionary" << "english.dic" << "./english.dic";
        QTest::newRow("rich, subfolder")
            << "btnRchDicOpn" << "edtRchDictionary" << "edtSynDictionary" << "dict/en_GB.dic" << "./dict/en_GB.dic";
        QTest::newRow("syntax, elsewhere") << "btnSynDicOpn" << "edtSynDictionary" << "edtRchDictionary"
                                           << "/usr/share/dict/words.dic" << "/usr/share/dict/words.dic";
        // No answer is queued for this row, so the chooser returns nothing and the field keeps its
        // loaded ".\\english.dic".
        QTest::newRow("cancelled") << "btnRchDicOpn" << "edtRchDictionary" << "edtSynDictionary" << ""
                                   << ".\\english.dic";
        // clang-format on
    }

    void dictionaryButtons()
    {
        QFETCH(QString, button);
        QFETCH(QString, field);
        QFETCH(QString, otherField);
        QFETCH(QString, chosen);
        QFETCH(QString, shown);
        makeDialog();
        const QString otherBefore = dialog_->findChild<QLineEdit*>(otherField)->text();
        if (!chosen.isEmpty())
            prompts_->fileAnswers.push_back(chosen.startsWith(u'/') ? chosen : inProgramFolder(chosen));

        dialog_->findChild<QToolButton*>(button)->click();

        // Exactly one chooser request is made, with the dictionary filter.
        QCOMPARE(prompts_->filters, QStringList{QStringLiteral("Dictionary Files (*.Dic *.dic *.DIC);;All Files (*)")});
        // The chooser starts where the current dictionary is.
        QCOMPARE(prompts_->startPaths, QStringList{programFolder_.path()});
        QCOMPARE(dialog_->findChild<QLineEdit*>(field)->text(), shown);
        // The other dictionary field must not change.
        QCOMPARE(dialog_->findChild<QLineEdit*>(otherField)->text(), otherBefore);
    }

    void fontButtons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("which"); // 0 tree, 1 highlight, 2 syntax
        QTest::newRow("tree") << "btnTreeMain" << 0;
        QTest::newRow("highlight") << "btnHighFont" << 1;
        QTest::newRow("syntax") << "btnSynFont" << 2;
    }

    void fontButtons()
    {
        QFETCH(QString, button);
        QFETCH(int, which);
        // Chooses among the three fonts using the row's index: 0 tree, 1 highlight, 2 syntax.
        const auto fontOf = [&](const AppSettings& settings) {
            return which == 0 ? settings.mainFont : which == 1 ? settings.highFont : settings.synFont;
        };
        const AppSettings before = settings_;
        makeDialog();
        QSignalSpy changed(dialog_.get(), &SettingsDialog::fontsChanged);
        QFont chosen(QStringLiteral("DejaVu Serif"));
        chosen.setPointSize(14);
        prompts_->fontAnswers.push_back(chosen);

        dialog_->findChild<QPushButton*>(button)->click();

        QCOMPARE(changed.count(), 1);
        QCOMPARE(fontOf(settings_).name, QStringLiteral("DejaVu Serif"));
        QCOMPARE(fontOf(settings_).size, 14);
        // The chosen font sets name and size only; the stored colour is kept.
        QCOMPARE(fontOf(settings_).color, fontOf(before).color);
        // Only that one font changed.
        for (int other = 0; other < 3; ++other) {
            if (other == which)
                continue;
            const auto otherFont = [&](const AppSettings& settings) {
                return other == 0 ? settings.mainFont : other == 1 ? settings.highFont : settings.synFont;
            };
            QVERIFY(otherFont(settings_) == otherFont(before));
        }

        // Cancel keeps the font; a declined font dialog changes nothing.
        const AppSettings afterChoice = settings_;
        // After Cancel, the button is clicked again with no font answer queued; a declined font
        // dialog emits no signal and leaves settings_ unchanged.
        child<QPushButton>("btnCancel")->click();
        dialog_->findChild<QPushButton*>(button)->click();
        QCOMPARE(changed.count(), 1);
        QVERIFY(settings_ == afterChoice);
    }

    void cancelKeepsTheOtherSettings()
    {
        makeDialog();
        const AppSettings before = settings_;
        child<QSpinBox>("spinHint")->setValue(123);
        child<QLineEdit>("edtBackupDir")->setText(QStringLiteral("/elsewhere"));
        child<QPushButton>("btnCancel")->click();
        // Cancel discards the typed values and leaves settings_ exactly as before.
        QVERIFY(settings_ == before);
    }

    void showingLoadsTheSettingsAgain()
    {
        makeDialog();
        child<QSpinBox>("spinHint")->setValue(123); // typed, then closed without saving
        dialog_->close();
        settings_.hintHidePause = 777;
        settings_.sortType = QStringLiteral("Something else");
        // Showing the dialog again reloads the controls from settings_, discarding the unsaved
        // 123.
        dialog_->show();
        QCOMPARE(child<QSpinBox>("spinHint")->value(), 777);
        // A sort type not in the list is shown as "A..Z".
        QCOMPARE(child<QComboBox>("cbSortType")->currentText(), QStringLiteral("A..Z"));
    }

    void languageWarningAnswersTheUserOnly()
    {
        makeDialog();
        settings_.language = 1;
        // Loading a new language value through loadControls raises no warning.
        dialog_->loadControls();
        QVERIFY(prompts_->messages.isEmpty());

        // The user's Key_Up moves to index 0 and raises exactly one warning with this text.
        QTest::keyClick(child<QComboBox>("cbLanguage"), Qt::Key_Up);
        QCOMPARE(child<QComboBox>("cbLanguage")->currentIndex(), 0);
        QCOMPARE(prompts_->messages.size(), 1);
        QCOMPARE(prompts_->lastMessageText(),
                 QStringLiteral("NB!! Changing between languages can have garbled unreadable text and loss of data "
                                "on certain frames. IE Calendar and Catalog\n\rChoose a language and stick with it. "
                                "If you plan on using more than one language choose \"Non English\""));
    }

    void autoFocusBalloonAnswersTheUsersCheckOnly()
    {
        makeDialog();
        settings_.loadLast = true;
        dialog_->loadControls();
        QVERIFY(BalloonHint::lastShown().header.isEmpty());

        auto* box = child<QCheckBox>("cbLastNode");
        // Starting from the loaded checked state, the user's uncheck shows nothing; only the
        // user's check shows a balloon, for 3000 ms.
        box->click(); // unchecked by the user: nothing to say
        QVERIFY(BalloonHint::lastShown().header.isEmpty());
        box->click();
        QCOMPARE(BalloonHint::lastShown().header, QStringLiteral("Auto Focus Item"));
        QCOMPARE(BalloonHint::lastShown().text,
                 QStringLiteral("Please note that this can introduce a delay on load up time"));
        QCOMPARE(BalloonHint::lastShown().milliseconds, 3000);
    }
};

QTEST_MAIN(SettingsDialogTest)
#include "tst_settingsdialog.moc"
