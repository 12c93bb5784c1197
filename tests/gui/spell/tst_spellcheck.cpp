/*
 * Tests the spell checking pieces: the rules that decide which words are checked and where they
 * begin and end, finding and naming installed dictionaries, the checker's spelling, suggestions
 * and user word list, and the dialog that walks the misspelt words of a text edit. Each test gets
 * a fresh temporary folder holding an "en_GB" dictionary built from testWords, set as the
 * dictionaries folder in init and unset in cleanup. checker() builds one SpellChecker on first
 * use, with its user list in that folder. startOn puts text and caret into the editor and starts a
 * dialog, and walk skips through a dialog to list what it reports.
 */
#include "ScriptedPrompts.h"
#include "gui/spell/SpellCheckDialog.h"
#include "gui/spell/SpellChecker.h"
#include "gui/spell/SpellDictionaries.h"
#include "gui/spell/SpellLanguageComboBox.h"
#include "gui/spell/SpellWordRules.h"
#include "types/rich/RichFormat.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

using nw::gui::SpellCheckDialog;
using nw::gui::SpellChecker;
using nw::gui::SpellDictionaries;
using nw::gui::SpellDictionary;
using nw::gui::SpellLanguageComboBox;

namespace {

// A dictionary small enough to reason about: "teh" and "matt" are one edit from its words.
const QStringList testWords = {QStringLiteral("the"),  QStringLiteral("cat"), QStringLiteral("sat"),
                               QStringLiteral("on"),   QStringLiteral("mat"), QStringLiteral("fox"),
                               QStringLiteral("don't")};

// QVERIFY here only leaves this helper on failure; the file is closed when the QFile goes out of
// scope.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Writes a Hunspell pair: an .aff naming the encoding on its SET line, and a .dic whose first line
// is the word count. For testWords that gives "7\nthe\ncat\n…" in UTF-8.
void writeDictionary(const QString& folder, const QString& code, const QStringList& words,
                     const QByteArray& encoding = "UTF-8")
{
    // Words are written as bytes of the named encoding, so with "ISO8859-1" the "é" of "café"
    // becomes a single byte, matching the SET line.
    QStringEncoder encoder(encoding.constData());
    writeFile(folder + QLatin1Char('/') + code + QStringLiteral(".aff"),
              "SET " + encoding + "\nTRY esianrtolcdugmphbyfvkwz'\n");
    QByteArray dic = QByteArray::number(words.size()) + '\n';
    for (const QString& word : words)
        dic += QByteArray(encoder.encode(word)) + '\n';
    writeFile(folder + QLatin1Char('/') + code + QStringLiteral(".dic"), dic);
}

// A file that cannot be opened reads as an empty string.
QString fileText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class TestSpellCheck : public QObject
{
    Q_OBJECT

private slots:
    // Every test slot runs between init and cleanup, so no dictionary, checker, user list or
    // dialog outlives its test.
    void init();
    void cleanup();

    void wordRules_data();
    void wordRules();
    void wordSplitting_data();
    void wordSplitting();
    void wordStart();

    void displayName_data();
    void displayName();
    void languageList();
    void noDictionaryShowsDownloadMessage();

    void checkerSpellsAndSuggests();
    void checkerReadsDictionaryEncoding();
    void addedWordsAreSavedAndAccepted();

    void misspeltWordsFoundInOrder();
    void checkBeginsAtCaretAndWrapsAround();
    void changeKeepsFormatAndMovesOn();
    void changeAllReplacesLaterOccurrences();
    void ignoreAllLastsForTheChecker();
    void addTakesTheWordIntoTheUserList();
    void capitalsAndProtectedTextAreNotReported();
    void cancelClosesTheDialog();

private:
    // Built lazily, so a test can write the user list before the checker first reads it, and can
    // reset checker_ to read it afresh.
    SpellChecker& checker();
    // Returns the started dialog, or null when the text has nothing to report.
    SpellCheckDialog* startOn(const QString& text, int caret = 0);
    QString walk(SpellCheckDialog* dialog);

    // Holds the dictionaries folder and the user word list; both go when it is reset.
    std::unique_ptr<QTemporaryDir> temp_;
    QString dictionaries_;
    std::unique_ptr<SpellChecker> checker_;
    // The dialogs are started on this editor, so destroying it removes any running dialog.
    std::unique_ptr<QTextEdit> editor_;
};

void TestSpellCheck::init()
{
    temp_ = std::make_unique<QTemporaryDir>();
    QVERIFY(temp_->isValid());
    dictionaries_ = temp_->filePath(QStringLiteral("dictionaries"));
    QVERIFY(QDir().mkpath(dictionaries_));
    writeDictionary(dictionaries_, QStringLiteral("en_GB"), testWords);
    // installed() then scans only this folder, so results do not depend on dictionaries present on
    // the machine.
    SpellDictionaries::setFolderOverride(dictionaries_);
    editor_ = std::make_unique<QTextEdit>();
}

void TestSpellCheck::cleanup()
{
    // The editor goes first, so its dialog, started with a reference to the checker, is gone
    // before checker_ is destroyed.
    editor_.reset(); // takes its dialog with it
    checker_.reset();
    // The override is cleared before the folder it names is removed.
    SpellDictionaries::setFolderOverride({});
    temp_.reset();
}

SpellChecker& TestSpellCheck::checker()
{
    if (!checker_) {
        checker_ = std::make_unique<SpellChecker>();
        checker_->setUserWordsFile(temp_->filePath(QStringLiteral("userwords.dic")));
        // value(0) yields a default dictionary when none is installed instead of failing on an
        // empty list.
        checker_->setDictionary(SpellDictionaries::installed().value(0));
    }
    return *checker_;
}

SpellCheckDialog* TestSpellCheck::startOn(const QString& text, int caret)
{
    editor_->setPlainText(text);
    QTextCursor cursor = editor_->textCursor();
    // The caret sets where the check begins; see checkBeginsAtCaretAndWrapsAround.
    cursor.setPosition(caret);
    editor_->setTextCursor(cursor);
    return SpellCheckDialog::start(editor_.get(), checker());
}

// Skips through the check: "word@position" of every word reported.
QString TestSpellCheck::walk(SpellCheckDialog* dialog)
{
    QStringList reported;
    // A null dialog gives an empty string; a dialog stops running after its last word.
    while (dialog && dialog->isRunning()) {
        reported << dialog->currentWord() + QLatin1Char('@') + QString::number(dialog->currentPosition());
        dialog->skip();
        // The cap ends the loop after 21 reports, so a dialog that never finishes fails the
        // comparison instead of hanging the test.
        if (reported.size() > 20)
            break;
    }
    return reported.join(QLatin1Char(' '));
}

void TestSpellCheck::wordRules_data()
{
    // "skipped" means spellSkipsWord leaves the word out: all capitals, any digit, or a Roman
    // numeral in a single case. "Xiv", "iiii" and "vx" show that mixed case and ill-formed
    // numerals are checked.
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("skipped");
    QTest::newRow("lower case") << "hello" << false;
    QTest::newRow("capitalised") << "Hello" << false;
    QTest::newRow("capitals") << "NATO" << true;
    QTest::newRow("capitals with accent") << "ÉCOLE" << true;
    QTest::newRow("one capital") << "A" << true;
    QTest::newRow("mixed case") << "McDonald" << false;
    QTest::newRow("letters then digits") << "A4" << true;
    QTest::newRow("digits then letters") << "2nd" << true;
    QTest::newRow("digit inside") << "ab3cd" << true;
    QTest::newRow("roman upper") << "MCMXCIV" << true;
    QTest::newRow("roman lower") << "xiv" << true;
    QTest::newRow("roman mixed case") << "Xiv" << false;
    QTest::newRow("not a numeral: four I") << "iiii" << false;
    QTest::newRow("not a numeral: VX") << "vx" << false;
    QTest::newRow("German sharp s") << "Straße" << false;
}

void TestSpellCheck::wordRules()
{
    QFETCH(QString, word);
    QFETCH(bool, skipped);
    QCOMPARE(nw::gui::spellSkipsWord(word), skipped);
}

void TestSpellCheck::wordSplitting_data()
{
    // Apostrophes inside a word stay with it, quotes at either end and hyphens split, and
    // combining marks stay with their letter.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("words");
    QTest::newRow("apostrophe inside") << "don't stop" << QStringList{"don't", "stop"};
    QTest::newRow("typographic apostrophe") << "it’s here" << QStringList{"it’s", "here"};
    QTest::newRow("single quotes around") << "'quoted' word" << QStringList{"quoted", "word"};
    QTest::newRow("possessive plural") << "dogs' bones" << QStringList{"dogs", "bones"};
    QTest::newRow("hyphen splits") << "well-known" << QStringList{"well", "known"};
    QTest::newRow("digits belong to the word") << "A4 paper, 2nd" << QStringList{"A4", "paper", "2nd"};
    QTest::newRow("accents and combining marks") << "café nai\u0308ve" << QStringList{"café", "nai\u0308ve"};
    QTest::newRow("only punctuation") << " -- ... " << QStringList{};
}

void TestSpellCheck::wordSplitting()
{
    QFETCH(QString, text);
    QFETCH(QStringList, words);
    QStringList found;
    // Each search starts at the end of the previous word; an invalid word means no more words.
    for (nw::gui::SpellWord word = nw::gui::nextSpellWord(text, 0); word.isValid();
         word = nw::gui::nextSpellWord(text, word.end()))
        found << text.mid(word.start, word.length);
    QCOMPARE(found, words);
}

void TestSpellCheck::wordStart()
{
    // Positions: "say" is 0–2, "don't" 4–8 with its apostrophe at 7, "now" 10–12, and 13 is the
    // end of the text.
    const QString text = QStringLiteral("say don't now");
    QCOMPARE(nw::gui::spellWordStart(text, 8), 4); // inside "don't", past the apostrophe
    QCOMPARE(nw::gui::spellWordStart(text, 4), 4);
    QCOMPARE(nw::gui::spellWordStart(text, 3), 0); // just after "say"
    QCOMPARE(nw::gui::spellWordStart(text, 13), 10);
}

void TestSpellCheck::displayName_data()
{
    // Codes become "Language, Country (variant)"; a variant after "_" or "-" is shown in brackets,
    // and an unknown code is shown as is.
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    // clang-format off
    QTest::newRow("British") << "en_GB" << "English, United Kingdom";
    QTest::newRow("American") << "en_US" << "English, United States";
    QTest::newRow("language only") << "de" << "German";
    QTest::newRow("variant") << "de_DE_frami" << "German, Germany (frami)";
    QTest::newRow("hyphenated variant") << "ca_ES-valencia" << "Catalan, Spain (valencia)";
    QTest::newRow("unknown language") << "qq_ZZ" << "qq_ZZ";
    // clang-format on
}

void TestSpellCheck::displayName()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QCOMPARE(SpellDictionaries::displayName(code), name);
}

void TestSpellCheck::languageList()
{
    // With en_GB from init this gives three usable pairs; the files below check what the scan
    // leaves out.
    writeDictionary(dictionaries_, QStringLiteral("af_ZA"), testWords);
    writeDictionary(dictionaries_, QStringLiteral("en_US"), testWords);
    writeFile(dictionaries_ + QStringLiteral("/fr_FR.dic"), "1\nchat\n"); // no .aff: not usable
    // Hyphenation files share the .dic/.aff names but are not listed as languages.
    writeFile(dictionaries_ + QStringLiteral("/hyph_en_GB.dic"), "ISO8859-1\n");
    writeFile(dictionaries_ + QStringLiteral("/hyph_en_GB.aff"), "");

    const QList<SpellDictionary> found = SpellDictionaries::installed();
    QStringList names;
    for (const SpellDictionary& dictionary : found)
        names << dictionary.name;
    // The list is sorted by display name, so af_ZA comes first and en_GB sits at index 1.
    QCOMPARE(names, (QStringList{"Afrikaans, South Africa", "English, United Kingdom", "English, United States"}));
    QCOMPARE(found.at(1).dicPath, QDir(dictionaries_).filePath(QStringLiteral("en_GB.dic")));
    // defaultIndex picks en_GB here; an empty list gives -1.
    QCOMPARE(SpellDictionaries::defaultIndex(found), 1);
    QCOMPARE(SpellDictionaries::defaultIndex({}), -1);

    SpellLanguageComboBox box;
    // The name ends in "1", the box's own name checked as it stands.
    QCOMPARE(box.objectName(), QStringLiteral("SpellLanguageComboBox1"));
    QCOMPARE(box.focusPolicy(), Qt::NoFocus);
    QCOMPARE(box.count(), 3);
    QCOMPARE(box.currentText(), QStringLiteral("English, United Kingdom"));
    QCOMPARE(box.currentDictionary().code, QStringLiteral("en_GB"));

    // A new scan keeps the user's choice.
    box.setCurrentIndex(2);
    // A rescan after a fifth dictionary is added; refresh must keep en_US current rather than fall
    // back to the default.
    writeDictionary(dictionaries_, QStringLiteral("de_DE"), testWords);
    box.refresh();
    QCOMPARE(box.count(), 4);
    QCOMPARE(box.currentDictionary().code, QStringLiteral("en_US"));
}

void TestSpellCheck::noDictionaryShowsDownloadMessage()
{
    // An empty folder means no dictionary is installed at all.
    const QString empty = temp_->filePath(QStringLiteral("empty"));
    QVERIFY(QDir().mkpath(empty));
    SpellDictionaries::setFolderOverride(empty);
    SpellLanguageComboBox box;
    QCOMPARE(box.count(), 0);
    QVERIFY(!box.currentDictionary().isValid());

    // prompts collects the messages the check shows while it lives.
    nw::gui::test::ScriptedPrompts prompts;
    editor_->setPlainText(QStringLiteral("teh cat"));
    // With no dictionary the check returns false after one information message and starts no
    // dialog.
    QVERIFY(!SpellCheckDialog::checkEditor(editor_.get(), box, checker()));
    QCOMPARE(prompts.messages.size(), 1);
    QCOMPARE(prompts.messages.at(0).kind, QStringLiteral("information"));
    const QString expected =
        QStringLiteral("Please download the dictionary from ") + QString::fromLatin1(SpellDictionaries::downloadPage);
    QVERIFY2(prompts.lastMessageText().startsWith(expected), qPrintable(prompts.lastMessageText()));
    // The message names the package for the wanted language, here en_GB.
    QVERIFY(prompts.lastMessageText().contains(QStringLiteral("hunspell-en-gb")));
    // The editor's text and modified flag stay as they were.
    QCOMPARE(editor_->toPlainText(), QStringLiteral("teh cat"));
    QVERIFY(!editor_->document()->isModified());
    QVERIFY(!SpellCheckDialog::find(editor_.get()));
}

void TestSpellCheck::checkerSpellsAndSuggests()
{
    SpellChecker& spell = checker();
    QVERIFY(spell.spell(QStringLiteral("cat")));
    // A word capitalised at a sentence start is accepted when its lower-case form is in the
    // dictionary.
    QVERIFY(spell.spell(QStringLiteral("Cat"))); // sentence start
    QVERIFY(spell.spell(QStringLiteral("don't")));
    QVERIFY(!spell.spell(QStringLiteral("teh")));
    QVERIFY(spell.spell(QStringLiteral("TEH"))); // capitals are never reported
    // "teh" and "matt" are each one edit from a dictionary word, so those words must be among the
    // suggestions.
    QVERIFY(spell.suggest(QStringLiteral("teh")).contains(QStringLiteral("the")));
    QVERIFY(spell.suggest(QStringLiteral("matt")).contains(QStringLiteral("mat")));
}

void TestSpellCheck::checkerReadsDictionaryEncoding()
{
    // A Latin-1 dictionary: its words arrive as Latin-1 bytes and its suggestions come back so.
    const QString latin = temp_->filePath(QStringLiteral("latin"));
    QVERIFY(QDir().mkpath(latin));
    // Only "café" and "thé", written as Latin-1 bytes under "SET ISO8859-1".
    writeDictionary(latin, QStringLiteral("fr_FR"), {QStringLiteral("café"), QStringLiteral("thé")}, "ISO8859-1");
    SpellChecker spell;
    spell.setUserWordsFile(temp_->filePath(QStringLiteral("userwords.dic")));
    // find scans the given folders rather than the override, so this dictionary stays apart from
    // en_GB.
    spell.setDictionary(SpellDictionaries::find({latin}).value(0));
    QVERIFY(spell.load());
    QVERIFY(spell.spell(QStringLiteral("café")));
    // "cafe" without the accent is a different word and is rejected.
    QVERIFY(!spell.spell(QStringLiteral("cafe")));
    QVERIFY(spell.suggest(QStringLiteral("cafe")).contains(QStringLiteral("café")));
    QVERIFY(!spell.spell(QStringLiteral("caféш"))); // not representable in Latin-1
}

void TestSpellCheck::addedWordsAreSavedAndAccepted()
{
    const QString list = temp_->filePath(QStringLiteral("userwords.dic"));
    // A list present before the checker is built is read in, so "zebu" is accepted from the start.
    writeFile(list, "zebu\n");
    QVERIFY(!checker().spell(QStringLiteral("nodewright")));
    QVERIFY(checker().spell(QStringLiteral("zebu")));
    QVERIFY(checker().addWord(QStringLiteral("nodewright")));
    QVERIFY(checker().spell(QStringLiteral("nodewright")));
    QVERIFY(checker().spell(QStringLiteral("Nodewright")));
    // addWord appends to the file, one word per line, after the words already there.
    QCOMPARE(fileText(list), QStringLiteral("zebu\nnodewright\n"));

    // A later run reads the list back, and offers its words as corrections.
    checker_.reset();
    QVERIFY(checker().spell(QStringLiteral("nodewright")));
    QVERIFY(checker().suggest(QStringLiteral("nodewrite")).contains(QStringLiteral("nodewright")));
    // userWords keeps the file's order.
    QCOMPARE(checker().userWords(), (QStringList{"zebu", "nodewright"}));
}

void TestSpellCheck::misspeltWordsFoundInOrder()
{
    // Offsets: "teh"@0, "cat"@4, "sat"@8, newline@11, "on"@12, "teh"@15, "matt"@19. NATO, XIV and
    // A4 are left out by the word rules, and "fox" is in the dictionary.
    SpellCheckDialog* dialog = startOn(QStringLiteral("teh cat sat\non teh matt. NATO XIV A4 fox"));
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    // A non-modal dialog leaves the editor usable while the check runs.
    QVERIFY(!dialog->isModal());
    QCOMPARE(SpellCheckDialog::find(editor_.get()), dialog);
    QCOMPARE(dialog->suggestions().value(0), QStringLiteral("the"));
    QCOMPARE(dialog->replacement(), QStringLiteral("the"));
    // The reported word is selected in the editor and the first suggestion is filled in as the
    // replacement.
    QCOMPARE(editor_->textCursor().selectedText(), QStringLiteral("teh"));
    QCOMPARE(walk(dialog), QStringLiteral("teh@0 teh@15 matt@19"));
    // Once the walk ends, the editor has no dialog and skipping changed nothing.
    QVERIFY(!SpellCheckDialog::find(editor_.get()));
    QCOMPARE(editor_->toPlainText(), QStringLiteral("teh cat sat\non teh matt. NATO XIV A4 fox"));
}

void TestSpellCheck::checkBeginsAtCaretAndWrapsAround()
{
    // The caret inside "matt" checks that word first; the words before it come after the end.
    SpellCheckDialog* dialog = startOn(QStringLiteral("teh cat sat on teh matt fox"), 21);
    // A caret at 21 lies inside "matt" (19–22), so the check starts from that word's start, runs
    // to the end, then wraps to 0 for the two "teh".
    QCOMPARE(walk(dialog), QStringLiteral("matt@19 teh@0 teh@15"));
}

void TestSpellCheck::changeKeepsFormatAndMovesOn()
{
    SpellCheckDialog* dialog = startOn(QStringLiteral("teh cat on teh mat"));
    // "teh" at 0–2 is made bold to show a change keeps the replaced word's format.
    QTextCursor bold(editor_->document());
    bold.setPosition(0);
    bold.setPosition(3, QTextCursor::KeepAnchor);
    QTextCharFormat format;
    format.setFontWeight(QFont::Bold);
    bold.mergeCharFormat(format);

    dialog->setReplacement(QStringLiteral("the"));
    dialog->findChild<QPushButton*>(QStringLiteral("btnChange"))->click();
    QCOMPARE(editor_->toPlainText(), QStringLiteral("the cat on teh mat"));
    QTextCursor changed(editor_->document());
    changed.setPosition(2);
    // Position 2 is inside the new "the"; its character is still bold.
    QCOMPARE(changed.charFormat().fontWeight(), int(QFont::Bold));
    QVERIFY(editor_->document()->isModified());
    // One undo step brings the word back.
    editor_->document()->undo();
    QCOMPARE(editor_->toPlainText(), QStringLiteral("teh cat on teh mat"));
    editor_->document()->redo();

    QCOMPARE(dialog->currentWord(), QStringLiteral("teh"));
    // After "the" replaces "teh", the next report is "teh" at 11 in "the cat on teh mat".
    QCOMPARE(dialog->currentPosition(), 11);
    dialog->change(); // the first suggestion is offered
    QCOMPARE(editor_->toPlainText(), QStringLiteral("the cat on the mat"));
    // Changing the last misspelt word ends the check.
    QVERIFY(!dialog->isRunning());
}

void TestSpellCheck::changeAllReplacesLaterOccurrences()
{
    SpellCheckDialog* dialog = startOn(QStringLiteral("teh cat, teh mat, matt, teh fox"));
    dialog->setReplacement(QStringLiteral("the"));
    // Changes the current "teh" and the one before "matt"; the dialog then stops on "matt".
    dialog->changeAll();
    QCOMPARE(dialog->currentWord(), QStringLiteral("matt"));
    // The last "teh" is not changed yet; it is replaced when the walk reaches it, after the skip
    // below.
    QCOMPARE(editor_->toPlainText(), QStringLiteral("the cat, the mat, matt, teh fox"));
    dialog->skip();
    QCOMPARE(editor_->toPlainText(), QStringLiteral("the cat, the mat, matt, the fox"));
    QVERIFY(!dialog->isRunning());
}

void TestSpellCheck::ignoreAllLastsForTheChecker()
{
    SpellCheckDialog* dialog = startOn(QStringLiteral("teh cat matt teh"));
    // Ignore All applies to "teh" for the rest of this check, so of "teh cat matt teh" only
    // "matt"@8 remains.
    dialog->findChild<QPushButton*>(QStringLiteral("btnIgnoreAll"))->click();
    QCOMPARE(walk(dialog), QStringLiteral("matt@8"));
    // A new check with the same checker still accepts it; the user list is untouched.
    QCOMPARE(walk(startOn(QStringLiteral("teh matt"))), QStringLiteral("matt@4"));
    QVERIFY(!QFile::exists(temp_->filePath(QStringLiteral("userwords.dic"))));
}

void TestSpellCheck::addTakesTheWordIntoTheUserList()
{
    nw::gui::test::ScriptedPrompts prompts;
    SpellCheckDialog* dialog = startOn(QStringLiteral("matt teh matt"));
    dialog->findChild<QPushButton*>(QStringLiteral("btnAdd"))->click();
    QCOMPARE(walk(dialog), QStringLiteral("teh@5"));
    // The added word is written to the user list and its later occurrence at 9 is not reported.
    QCOMPARE(fileText(temp_->filePath(QStringLiteral("userwords.dic"))), QStringLiteral("matt\n"));
    // Adding a word shows no message.
    QVERIFY(prompts.messages.isEmpty());
}

void TestSpellCheck::capitalsAndProtectedTextAreNotReported()
{
    nw::gui::test::ScriptedPrompts prompts;
    // All words are capitals, so nothing is reported and start returns null.
    QVERIFY(!startOn(QStringLiteral("TEH QUIK BROWN FOKS JUMPD")));
    QVERIFY(prompts.messages.isEmpty()); // finishing says nothing

    editor_->setPlainText(QStringLiteral("teh matt"));
    QTextCursor cursor(editor_->document());
    cursor.setPosition(0);
    cursor.setPosition(3, QTextCursor::KeepAnchor);
    QTextCharFormat format;
    // Text carrying RichProtected is not checked, so only "matt"@4 is reported.
    format.setProperty(nw::RichProtected, true);
    cursor.mergeCharFormat(format);
    // start is called directly because startOn would set the text again and lose the protected
    // format.
    QCOMPARE(walk(SpellCheckDialog::start(editor_.get(), checker())), QStringLiteral("matt@4"));
}

void TestSpellCheck::cancelClosesTheDialog()
{
    QPointer<SpellCheckDialog> dialog = startOn(QStringLiteral("teh cat matt"));
    QVERIFY(dialog);
    SpellCheckDialog::cancel(editor_.get());
    QVERIFY(!SpellCheckDialog::find(editor_.get()));
    QVERIFY(!dialog->isVisible());
    // After cancel the dialog is hidden and no longer found for the editor.
    dialog->change(); // a late click does nothing
    QCOMPARE(editor_->toPlainText(), QStringLiteral("teh cat matt"));
    // The dialog is deleted later; QTRY_VERIFY keeps the event loop running until the QPointer
    // becomes null.
    QTRY_VERIFY(dialog.isNull());

    // Starting again replaces a running check.
    QPointer<SpellCheckDialog> first = startOn(QStringLiteral("teh matt"));
    QVERIFY(first);
    // A second start on the same editor replaces the first; the first is either deleted or no
    // longer running, and find returns the second.
    SpellCheckDialog* second = SpellCheckDialog::start(editor_.get(), checker());
    QVERIFY(second);
    QVERIFY(!first || !first->isRunning());
    QCOMPARE(SpellCheckDialog::find(editor_.get()), second);
    QCOMPARE(second->currentWord(), QStringLiteral("teh"));
}

QTEST_MAIN(TestSpellCheck)
#include "tst_spellcheck.moc"
