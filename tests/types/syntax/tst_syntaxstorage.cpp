/*
 * Tests how syntax-highlighter items are kept in a package and the helpers their editor uses. Each
 * item's text is stored as an RTF member that may be enciphered by a password, and a list of
 * per-item language records lives in the package's type part, written by the package save. init
 * gives every test a fresh package in a temporary directory, opened and saved once, so members and
 * parts can be read back from path_ with test::readMember. The language table, search history,
 * auto-correct list and replace-match tests need no package and only call static helpers or their
 * own objects.
 */
#include "TestPackages.h"

#include "types/rich/RtfReader.h"
#include "types/syntax/AutoCorrectList.h"
#include "types/syntax/SyntaxLanguages.h"
#include "types/syntax/SyntaxMatches.h"
#include "types/syntax/SyntaxMember.h"
#include "types/syntax/SyntaxSearchState.h"
#include "types/syntax/SyntaxStorage.h"

#include "store/Ciphers.h"
#include "store/CodePage.h"
#include "store/ItemRecords.h"
#include "store/Package.h"
#include "store/PackageArchive.h"
#include "store/TypeRecords.h"

#include <QTemporaryDir>
#include <QTest>

using namespace nw;

namespace {

// Converts a UTF-16 literal so rows can hold characters outside Latin-1 and control characters.
QString text(const char16_t* utf16)
{
    return QString::fromUtf16(utf16);
}

// Gives the form the storage is expected to show: each CR LF and each lone CR becomes one LF.
QString withLfLineEnds(QString text)
{
    // CR LF must be replaced before lone CRs; the other order would turn each CR LF into two line
    // ends.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace

class TestSyntaxStorage : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void textSurvivesTheMember_data();
    void textSurvivesTheMember();
    void memberIsTheTextAsRtf();
    void memberOfAnotherProgramReads_data();
    void memberOfAnotherProgramReads();
    void protectedMemberIsWhatOtherWritersRead();
    void recordRules();
    void leavingAModifiedItemReplacesItsRecord();
    void partGoesWithTheSaveAndCompactionDropsLeftovers();
    void languagesByCaptionAndFile_data();
    void languagesByCaptionAndFile();
    void searchHistoriesKeepTenWithTheLatestFirst();
    void autoCorrectList();
    void autoCorrectAppliesWhereAMatchStandsAlone_data();
    void autoCorrectAppliesWhereAMatchStandsAlone();
    void matchesOfTheReplaceCommand_data();
    void matchesOfTheReplaceCommand();

private:
    // Replaced in every init; assigning a new directory destroys the previous QTemporaryDir, which
    // removes that directory.
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<Package> package_;
    QString path_;
};

// QtTest calls init before each test function, so no test sees another test's items, records or
// members.
void TestSyntaxStorage::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    package_ = std::make_unique<Package>(test::packageOptions());
    // The package is saved under the name without its extension, while members are read back from
    // path_ with it.
    path_ = dir_->filePath(QStringLiteral("source.zxx"));
    QVERIFY(package_->OpenPackage(path_).ok);
    QVERIFY(package_->SavePackage(withoutExtension(path_)).ok);
}

void TestSyntaxStorage::textSurvivesTheMember_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("locked");
    // The form-feed literal is split after "\x000c" because the following "feed" starts with hex
    // digits, which would otherwise continue the escape.
    const QList<QPair<const char*, QString>> texts{
        {"empty line", text(u"\n")},
        {"tabs", text(u"\tint x;\n\t\treturn x;\t// end")},
        {"braces and backslashes", text(u"if (a) { s = \"\\\\n\"; }\n}{\\")},
        {"CR LF line ends", text(u"one\r\ntwo\r\nthree\r\n")},
        {"LF line ends", text(u"one\ntwo\n\nfour")},
        {"CR line ends", text(u"one\rtwo\r")},
        {"Windows-1252", text(u"caf\u00e9 \u20ac \u00a0no-break \u00adsoft \u2018q\u2019")},
        {"non-Latin", text(u"\u041f\u0440\u0438\u0432\u0435\u0442 \u4e2d\u6587 \U0001F600 \u2028sep \u2011")},
        {"control characters", text(u"form\x000c"
                                    u"feed \x001b[0m \x007f")},
        {"long line", QString(5000, QLatin1Char('x'))},
        {"starts with a byte-order mark", text(u"\ufeffint x;")},
    };
    // Each text gives two rows, one for a plain item and one for an item with a password, the
    // second named with ", protected".
    for (const auto& [name, source] : texts) {
        QTest::addRow("%s", name) << source << false;
        QTest::addRow("%s, protected", name) << source << true;
    }
}

// What is stored is what is shown again: every character, the lines ended by LF.
void TestSyntaxStorage::textSurvivesTheMember()
{
    QFETCH(QString, source);
    QFETCH(bool, locked);
    // Only the protected rows give the item the password "pw".
    const TNodeData item = test::addItem(*package_, QStringLiteral("code"), QStringLiteral("Syntax Highlighter"), 0,
                                         locked ? QStringLiteral("pw") : QString());
    SyntaxStorage storage(*package_);
    QVERIFY(storage.StoreItem(item, source).ok);
    // The member is read straight from the saved package file, so this checks what was written and
    // not a cached copy.
    const QByteArray member = test::readMember(path_, SyntaxStorage::memberName(item.ItemID));
    QVERIFY(looksLikeRtf(member));
    QVERIFY(!member.isEmpty());
    // Every byte, protected or not, must be below 0x80.
    for (const char byte : member)
        QVERIFY(uchar(byte) < 0x80); // ASCII only, as protected members must be
    const SyntaxStorage::Content shown = storage.ShowItem(item);
    QVERIFY(shown.ok);
    // The shown text is the stored text with LF line ends, so CR LF and CR rows come back changed
    // while every other character stays.
    QCOMPARE(shown.text, withLfLineEnds(source));
    // For a protected text longer than three characters, its first three characters in Latin-1
    // must not appear in the member bytes; the short "empty line" row is skipped.
    if (locked && source.size() > 3)
        QVERIFY(!member.contains(source.left(3).toLatin1()));
}

// The member as a word processor opens it: the lines as paragraphs, in one plain font.
void TestSyntaxStorage::memberIsTheTextAsRtf()
{
    QCOMPARE(SyntaxMember::write(text(u"a{b}\\c\td\r\n\u00e9\u0416")),
             QByteArray("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fmodern\\fcharset0 Courier New;}}\r\n"
                        "{\\*\\generator Nodewright;}\\viewkind4\\pard\\plain\\f0\\fs20 a\\{b\\}\\\\c\\tab d\\par\r\n"
                        "\\'E9\\u1046?}\r\n"));
}

// Members written elsewhere: RTF with another font table and header words, and plain bytes that
// are not RTF at all.
void TestSyntaxStorage::memberOfAnotherProgramReads_data()
{
    QTest::addColumn<QByteArray>("member");
    QTest::addColumn<QString>("shown");
    // As the Windows program's rich edit control writes a plain text.
    QTest::newRow("rich edit") << QByteArray(
                                      "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 "
                                      "MS Sans Serif;}}\r\n\\viewkind4\\uc1\\pard\\f0\\fs17 begin\\par\r\n"
                                      "\\tab x := 'caf\\'e9';\\par\r\nend.\\par\r\n}\r\n")
                               << text(u"begin\n\tx := 'caf\u00e9';\nend.\n");
    // The literal is split after "\x9f" because "e" is a hex digit. Bytes valid as UTF-8 are read
    // as UTF-8, and the CR LF becomes LF.
    QTest::newRow("plain UTF-8") << QByteArray("line 1\r\nstra\xc3\x9f"
                                               "e")
                                 << text(u"line 1\nstra\u00dfe");
    // The lone 0xE9 byte is not valid UTF-8, so the bytes are read as Windows-1252, and the lone
    // CR becomes LF.
    QTest::newRow("plain Windows-1252") << QByteArray("caf\xe9\rx") << text(u"caf\u00e9\nx");
}

void TestSyntaxStorage::memberOfAnotherProgramReads()
{
    QFETCH(QByteArray, member);
    QFETCH(QString, shown);
    QCOMPARE(SyntaxMember::read(member), shown);
}

// A protected text of Windows-1252 characters is enciphered as those bytes with CR LF line ends,
// as the Windows program reads it; one with other characters as marked UTF-8.
void TestSyntaxStorage::protectedMemberIsWhatOtherWritersRead()
{
    const TNodeData item =
        test::addItem(*package_, QStringLiteral("code"), QStringLiteral("Syntax Highlighter"), 0, QStringLiteral("pw"));
    SyntaxStorage storage(*package_);
    // The key is the item's stored password deciphered with the package's pass phrase, the same
    // key the storage enciphers with.
    const QString key = DecipherPassword(item.Password, package_->options().passPhrase);

    QVERIFY(storage.StoreItem(item, text(u"caf\u00e9\nend")).ok);
    // The member is first read back from RTF to its enciphered text form, which is then
    // deciphered.
    QString textForm = SyntaxMember::read(test::readMember(path_, SyntaxStorage::memberName(item.ItemID)));
    // The stored LF comes back as CR LF once deciphered.
    QCOMPARE(DecipherContent(textForm, key), text(u"caf\u00e9\r\nend"));

    QVERIFY(storage.StoreItem(item, text(u"\u4e2d")).ok);
    textForm = SyntaxMember::read(test::readMember(path_, SyntaxStorage::memberName(item.ItemID)));
    // U+4E2D is not in Windows-1252, so the deciphered bytes are the three-byte UTF-8 byte-order
    // mark followed by the character's UTF-8 bytes.
    QCOMPARE(decipherContentBytes(textForm, key), QByteArray("\xEF\xBB\xBF\xE4\xB8\xAD"));
}

void TestSyntaxStorage::recordRules()
{
    SyntaxStorage storage(*package_);
    // An item with no record reads as a record of all zeros, item id included.
    const rSyntax none = storage.ReadSynRecord(7);
    QCOMPARE(none.ItemID, 0);
    QCOMPARE(none.HighLight, 0);
    QCOMPARE(none.HighLightSub, 0);

    storage.AppendSynRecord({7, 15, 0});
    storage.AppendSynRecord({7, 2, 0}); // a second record of the same item is never read
    storage.AppendSynRecord({8, 99, 3});
    storage.AppendSynRecord({9, -1, 0});
    QCOMPARE(storage.ReadSynRecord(7).HighLight, 15);
    QCOMPARE(storage.ReadSynRecord(8).HighLight, 0); // outside the list: "Text"
    QCOMPARE(storage.ReadSynRecord(8).HighLightSub, 3);
    QCOMPARE(storage.ReadSynRecord(9).HighLight, 0);
    // Records are stored as XML in append order, one NWRoot element per record.
    QVERIFY(package_->LoadTypePart(SyntaxItem)
                .storedForm()
                .startsWith("<NWSynList><NWRoot><nwItemID>7</nwItemID><HighLight>15</HighLight>"
                            "<HighLightSub>0</HighLightSub></NWRoot>"));

    storage.DeleteSynRecord(7);
    // Deletion takes only the first record of item 7, so the duplicate appended earlier is the one
    // found now.
    QCOMPARE(storage.ReadSynRecord(7).HighLight, 2); // the first went, the second is found now
    storage.DeleteSynRecord(42);                     // none: nothing happens
}

void TestSyntaxStorage::leavingAModifiedItemReplacesItsRecord()
{
    SyntaxStorage storage(*package_);
    storage.AppendSynRecord({1, 4, 0});
    storage.AppendSynRecord({2, 6, 0});
    // The record of item 1 is removed and a new one appended, so it ends up after item 2's record.
    storage.replaceRecord(1, 15);
    // The whole stored part is compared, including the closing tag and the CR LF after it.
    QCOMPARE(
        package_->LoadTypePart(SyntaxItem).storedForm(),
        QByteArray("<NWSynList><NWRoot><nwItemID>2</nwItemID><HighLight>6</HighLight><HighLightSub>0</HighLightSub>"
                   "</NWRoot><NWRoot><nwItemID>1</nwItemID><HighLight>15</HighLight><HighLightSub>0</HighLightSub>"
                   "</NWRoot></NWSynList>\r\n"));
}

// Syn.xml is written by the package save, in its one commit; Compact Data drops the member and
// the record of an item that is gone.
void TestSyntaxStorage::partGoesWithTheSaveAndCompactionDropsLeftovers()
{
    const TNodeData kept = test::addItem(*package_, QStringLiteral("kept"), QStringLiteral("Syntax Highlighter"));
    const TNodeData gone = test::addItem(*package_, QStringLiteral("gone"), QStringLiteral("Syntax Highlighter"));
    SyntaxStorage storage(*package_);
    QVERIFY(storage.StoreItem(kept, QStringLiteral("int kept;")).ok);
    QVERIFY(storage.StoreItem(gone, QStringLiteral("int gone;")).ok);
    // The fresh package gives "kept" item id 1 and "gone" item id 2, which the checks of nwItemID
    // below rely on.
    storage.replaceRecord(kept.ItemID, 2);
    storage.replaceRecord(gone.ItemID, 3);
    // replaceRecord only changes the part in memory; the member stays empty until SavePackage
    // runs.
    QVERIFY(test::readMember(path_, QStringLiteral("Syn.xml")).isEmpty()); // not before the save
    QVERIFY(package_->SavePackage(withoutExtension(path_)).ok);
    QVERIFY(test::readMember(path_, QStringLiteral("Syn.xml")).contains("<HighLight>3</HighLight>"));

    // Compaction runs only after the deletion has been saved, then a further save writes the
    // compacted package.
    package_->markDeleted(gone.ItemID);
    QVERIFY(package_->SavePackage(withoutExtension(path_)).ok);
    QVERIFY(package_->CompactPackage().ok);
    QVERIFY(package_->SavePackage(withoutExtension(path_)).ok);
    QVERIFY(test::readMember(path_, SyntaxStorage::memberName(gone.ItemID)).isEmpty());
    QVERIFY(!test::readMember(path_, SyntaxStorage::memberName(kept.ItemID)).isEmpty());
    const QByteArray part = test::readMember(path_, QStringLiteral("Syn.xml"));
    // Only kept's record (id 1) remains; gone's record (id 2) was dropped by compaction.
    QVERIFY(part.contains("<nwItemID>1</nwItemID>"));
    QVERIFY(!part.contains("<nwItemID>2</nwItemID>"));

    // A second Package opened from the file must find the record and the text, so both reached the
    // disk.
    Package reopened(test::packageOptions());
    QVERIFY(reopened.OpenPackage(path_).ok);
    QCOMPARE(SyntaxStorage(reopened).ReadSynRecord(kept.ItemID).HighLight, 2);
    QCOMPARE(SyntaxStorage(reopened).ShowItem(kept).text, QStringLiteral("int kept;"));
}

void TestSyntaxStorage::languagesByCaptionAndFile_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("caption");
    QTest::newRow("Delphi") << "unit1.pas"
                            << "Delphi";
    // Extensions match regardless of case: "a.HPP" finds the C++ entry.
    QTest::newRow("C++ header") << "a.HPP"
                                << "C++";
    QTest::newRow("C#") << "b.cs"
                        << "C#";
    QTest::newRow("JavaScript") << "app.js"
                                << "Java Script";
    QTest::newRow("VB Script") << "x.vbs"
                               << "VB Script";
    QTest::newRow("Perl module") << "Foo.pm"
                                 << "Perl";
    QTest::newRow("Python") << "tool.py"
                            << "Python";
    QTest::newRow("FoxPro") << "main.prg"
                            << "FoxPro";
    // An unknown extension and a name with no extension both fall to the Text entry.
    QTest::newRow("unknown") << "notes.md"
                             << "Text";
    QTest::newRow("none") << "Makefile"
                          << "Text";
}

void TestSyntaxStorage::languagesByCaptionAndFile()
{
    QFETCH(QString, fileName);
    QFETCH(QString, caption);
    const int position = SyntaxLanguages::positionForFile(fileName);
    QCOMPARE(QString::fromLatin1(SyntaxLanguages::at(position).caption), caption);
    // Caption lookup ignores case: the lowercased caption finds the same position the file name
    // gave.
    QCOMPARE(SyntaxLanguages::positionOfCaption(caption.toLower()), std::optional<int>(position));
    QCOMPARE(SyntaxLanguages::positionOfCaption(u"Cobol"), std::nullopt);
    // Each language has a caption and a separate name, which can differ: position 16 has the
    // caption "FoxPro" and the name "FoxPro 26". Pinning the position makes any reordering of the
    // table fail here.
    QCOMPARE(QString::fromLatin1(SyntaxLanguages::at(16).name), QStringLiteral("FoxPro 26"));
}

void TestSyntaxStorage::searchHistoriesKeepTenWithTheLatestFirst()
{
    // A new entry goes in front of the existing ones.
    QCOMPARE(SyntaxSearchState::withFirst({"b", "a"}, "c"), (QStringList{"c", "b", "a"}));
    // An entry already present is moved to the front, not added a second time.
    QCOMPARE(SyntaxSearchState::withFirst({"b", "a", "c"}, "a"), (QStringList{"a", "b", "c"}));
    // An empty entry leaves the history unchanged.
    QCOMPARE(SyntaxSearchState::withFirst({"b", "a"}, ""), (QStringList{"b", "a"}));
    QStringList twelve;
    for (int i = 0; i < 12; ++i)
        twelve << QString::number(i);
    // "0" is already first, so nothing moves and only the cap applies: entries 0 to 9 are kept,
    // and "10" and "11" are dropped.
    const QStringList kept = SyntaxSearchState::withFirst(twelve, "0");
    QCOMPARE(kept.size(), 10);
    QCOMPARE(kept.first(), QStringLiteral("0"));
    QCOMPARE(kept.last(), QStringLiteral("9"));
}

void TestSyntaxStorage::autoCorrectList()
{
    // The match is everything before a line's last tab.
    AutoCorrectList list =
        AutoCorrectList::fromText(QStringLiteral("teh\tthe\r\na\tb\tc\nbroken line\n\nrecieve\treceive"));
    // Both CR LF and LF end a line. The line without a tab and the empty line are dropped, leaving
    // three entries.
    QCOMPARE(list.entries().size(), 3);
    QCOMPARE(list.entries()[1].match, QStringLiteral("a\tb"));
    QCOMPARE(list.entries()[1].correction, QStringLiteral("c"));
    // The list is written back with CR LF between lines and no line end after the last one.
    QCOMPARE(list.toText(), QStringLiteral("teh\tthe\r\na\tb\tc\r\nrecieve\treceive"));

    // Case is ignored by default, and without maintainCase the correction comes back exactly as
    // stored.
    QCOMPARE(list.correctionOf(QStringLiteral("TEH")), QStringLiteral("the")); // case ignored
    list.options.maintainCase = true;
    // maintainCase copies the typed pattern: all capitals gives "THE", a capital first letter
    // gives "The".
    QCOMPARE(list.correctionOf(QStringLiteral("TEH")), QStringLiteral("THE"));
    QCOMPARE(list.correctionOf(QStringLiteral("Teh")), QStringLiteral("The"));
    list.options.ignoreCase = false;
    // With case no longer ignored, "Teh" does not match the stored "teh" and no correction is
    // given.
    QCOMPARE(list.correctionOf(QStringLiteral("Teh")), QString());
    list.options.ignoreCase = true;
    // Only whole words are corrected: "tehx" stays, while "teh" after a space or inside
    // parentheses changes. maintainCase is still on, so lowercase input gives lowercase
    // corrections.
    QCOMPARE(list.correctAll(QStringLiteral("teh cat; tehx recieve(teh)")),
             QStringLiteral("the cat; tehx receive(the)"));
    list.options.enabled = false;
    QCOMPARE(list.correctionOf(QStringLiteral("teh")), QString());

    // An entry's match or correction must be non-empty and hold no tab, LF or CR, the characters
    // the text form uses to split it.
    QVERIFY(AutoCorrectList::isValidPart(QStringLiteral("ok")));
    for (const char* bad : {"", "a\tb", "a\nb", "a\rb"})
        QVERIFY(!AutoCorrectList::isValidPart(QString::fromLatin1(bad)));
}

void TestSyntaxStorage::autoCorrectAppliesWhereAMatchStandsAlone_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("corrected"); // Ctrl+Q
    // typed is empty when the end of the text is not a match that stands alone.
    QTest::addColumn<QString>("typed");     // the correction of what ends the text, as a typed break finds it
    QTest::newRow("parentheses") << "(c)\t\u00a9"
                                 << "see (c) 2024, (C)"
                                 << "see \u00a9 2024, \u00a9"
                                 << "\u00a9";
    QTest::newRow("parentheses before a full stop") << "(c)\t\u00a9"
                                                    << "(c)."
                                                    << "\u00a9."
                                                    << "";
    // "(c)" right after a letter is not corrected, though it starts with a non-word character.
    QTest::newRow("parentheses glued to a word") << "(c)\t\u00a9"
                                                 << "f(c)"
                                                 << "f(c)"
                                                 << "";
    // "cannot-yet" contains "not-yet" but has letters before it, so only the first occurrence
    // changes.
    QTest::newRow("hyphen") << "not-yet\tstill"
                            << "not-yet done; cannot-yet"
                            << "still done; cannot-yet"
                            << "";
    QTest::newRow("hyphen at the end") << "not-yet\tstill"
                                       << "it is not-yet"
                                       << "it is still"
                                       << "still";
    // "not-yet" is corrected whole rather than its ending "yet"; the lone "yet" later still
    // becomes "now".
    QTest::newRow("longest match wins") << "yet\tnow\nnot-yet\tstill"
                                        << "not-yet, yet"
                                        << "still, now"
                                        << "now";
    QTest::newRow("several words") << "in the\tinside"
                                   << "in the box"
                                   << "inside box"
                                   << "";
    QTest::newRow("word") << "teh\tthe"
                          << "teh cat; tehx (teh)"
                          << "the cat; tehx (the)"
                          << "";
    QTest::newRow("word at the end") << "teh\tthe"
                                     << "see teh"
                                     << "see the"
                                     << "the";
    // A match that is only the tail of a longer word is not corrected.
    QTest::newRow("word ending another") << "teh\tthe"
                                         << "xteh"
                                         << "xteh"
                                         << "";
}

void TestSyntaxStorage::autoCorrectAppliesWhereAMatchStandsAlone()
{
    QFETCH(QString, list);
    QFETCH(QString, text);
    QFETCH(QString, corrected);
    QFETCH(QString, typed);
    const AutoCorrectList entries = AutoCorrectList::fromText(list);
    QCOMPARE(entries.correctAll(text), corrected);
    // correctionAtEnd looks only at the end of the text, so "(c)." ends in a full stop and gives
    // nothing.
    QCOMPARE(entries.correctionAtEnd(text).text, typed);
}

void TestSyntaxStorage::matchesOfTheReplaceCommand_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to"); // -1: the end
    QTest::addColumn<QString>("search");
    QTest::addColumn<bool>("regularExpression");
    QTest::addColumn<bool>("wholeWords");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("replaced");
    QTest::newRow("plain text, case ignored") << "Beta beta BETA" << 0 << -1 << "beta" << false << false << "b"
                                              << "b b b";
    // With regularExpression off, "." matches only a full stop, so "axb" stays.
    QTest::newRow("plain text is not an expression") << "a.b axb" << 0 << -1 << "a.b" << false << false << "-"
                                                     << "- axb";
    // "_" counts as a word character, so "beta_x" holds no whole word "beta"; "betamax" and
    // "alphabeta" do not either.
    QTest::newRow("whole words") << "beta betamax alphabeta beta_x" << 0 << -1 << "beta" << false << true << "B"
                                 << "B betamax alphabeta beta_x";
    // The range [5, 9) covers exactly the second "beta".
    QTest::newRow("in a range") << "beta beta beta" << 5 << 9 << "beta" << false << false << "B"
                                << "beta B beta";
    // A match must end inside the range: the first "abc" ends at 3, past the end at 2.
    QTest::newRow("a match running past the range is not taken")
        << "abc abc" << 0 << 2 << "abc" << false << false << "X"
        << "abc abc";
    // "$" matches before each LF and at the end of the text, giving three insertions.
    QTest::newRow("line ends") << "a \nb\n"
                               << 0 << -1 << "$" << true << false << ";"
                               << "a ;\nb;\n;";
    // After " *" takes the blanks before an LF, no empty match is added at that same place, so
    // each line loses its blanks once.
    QTest::newRow("trailing blanks once") << "a  \nb \n"
                                          << 0 << -1 << " *$" << true << false << ""
                                          << "a\nb\n";
    // The empty match is taken at 0, 1 and 2, each position once, and the search then stops at the
    // end.
    QTest::newRow("no characters") << "ab" << 0 << -1 << "x*" << true << false << "-"
                                   << "-a-b-";
    // In the range [1, 3) empty matches fall at 1, 2 and 3, both range ends included.
    QTest::newRow("no characters in a range") << "abcd" << 1 << 3 << "x*" << true << false << "-"
                                              << "a-b-c-d";
    // The end of the range is 3, so "$" before the LF at 3 matches, while the text's own end at 5
    // does not.
    QTest::newRow("line ends in a range stop at its end") << "a\nb\nc" << 0 << 3 << "$" << true << false << ";"
                                                          << "a;\nb;\nc";
    // The emoji is two UTF-16 code units; no empty match is placed between them, only before and
    // after.
    QTest::newRow("a character beyond 16 bits stays whole") << "\U0001F600" << 0 << -1 << "x*" << true << false << "-"
                                                            << "-\U0001F600-";
    // In the replacement "\2" and "\1" are the captured groups, "\t" is a tab and "\\" is one
    // backslash.
    QTest::newRow("groups and escapes") << "key=value" << 0 << -1 << "(\\w+)=(\\w+)" << true << false << "\\2\\t\\1\\\\"
                                        << "value\tkey\\";
    // A pattern that does not compile yields no matches, so the text is unchanged.
    QTest::newRow("an expression that does not compile") << "a(b" << 0 << -1 << "(" << true << false << "x"
                                                         << "a(b";
}

// Each occurrence replaced once; patterns that match no characters come to an end.
void TestSyntaxStorage::matchesOfTheReplaceCommand()
{
    QFETCH(QString, text);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, search);
    QFETCH(bool, regularExpression);
    QFETCH(bool, wholeWords);
    QFETCH(QString, replacement);
    QFETCH(QString, replaced);
    SyntaxSearchState state;
    state.searchText = search;
    state.regularExpression = regularExpression;
    state.wholeWords = wholeWords;
    state.replaceText = replacement;
    // A "to" of -1 stands for the text's end.
    const std::vector<SyntaxMatch> matches = syntaxMatches(text, from, to < 0 ? text.size() : to, state);
    QString result = text;
    // Replacements run from the last match back, so the start offsets of earlier matches stay
    // valid as lengths change.
    for (auto match = matches.rbegin(); match != matches.rend(); ++match)
        result.replace(match->start, match->length, match->replacement);
    QCOMPARE(result, replaced);
}

QTEST_GUILESS_MAIN(TestSyntaxStorage)
#include "tst_syntaxstorage.moc"
