/*
 * Checks IniFile, which parses bytes into sections of key and value lines, answers lookups, and
 * writes the lines back as UTF-8 with CR LF line ends. Parsing keeps comment, blank and stray
 * lines in place, so a file that is only read comes back as written, apart from line ends and
 * header spacing. Setters change an existing line where the key is found. Otherwise they add a
 * line at the end of its section, or a new section at the end of the file. load and save move the
 * same bytes to and from disk and report failure through their result.
 */
#include "store/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using nw::IniFile;

class TestIniFile : public QObject
{
    Q_OBJECT

private slots:
    void readsValues_data();
    void readsValues();
    void decodesBytes_data();
    void decodesBytes();
    void readsNumbers_data();
    void readsNumbers();
    void keepsUntouchedFile_data();
    void keepsUntouchedFile();
    void rewritesInPlace();
    void appendsToEmptyFile();
    void removesEveryLineOfKey();
    void listsNamesOnce();
    void keepsValueOnOneLine();
    void savesAndLoads();
    void loadReportsUnreadableFile();
    void saveReportsUnwritableFolder();
};

void TestIniFile::readsValues_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("expected");

    const QByteArray general = "[General]\r\nLastFile=C:\\a.zxx\r\n";
    // Section and key names are matched without regard to case, as the next two rows show.
    QTest::newRow("plain") << general << "General"
                           << "LastFile" << true << "C:\\a.zxx";
    QTest::newRow("section case") << general << "gEnErAl"
                                  << "LastFile" << true << "C:\\a.zxx";
    QTest::newRow("key case") << general << "General"
                              << "LASTFILE" << true << "C:\\a.zxx";
    QTest::newRow("other section") << general << "Fonts"
                                   << "LastFile" << false << "";
    // LF, CR and CR LF each end a line.
    QTest::newRow("LF lines") << QByteArray("[A]\nK=1\nL=2\n") << "A"
                              << "L" << true << "2";
    QTest::newRow("CR lines") << QByteArray("[A]\rK=1\rL=2") << "A"
                              << "L" << true << "2";
    QTest::newRow("no final line end") << QByteArray("[A]\r\nK=last") << "A"
                                       << "K" << true << "last";
    // Blanks around the brackets and around the name inside them are dropped.
    QTest::newRow("blanks around header name") << QByteArray("  [ Fonts ]  \r\nK=v\r\n") << "Fonts"
                                               << "K" << true << "v";
    // Tabs and spaces are trimmed at both ends of key and value; the two spaces inside the value
    // stay.
    QTest::newRow("blanks around key and value") << QByteArray("[A]\r\n\t Key \t=  a  b \t\r\n") << "A"
                                                 << "Key" << true << "a  b";
    // The line is split at its first equals sign; the rest, further signs included, is the value.
    QTest::newRow("equals in value") << QByteArray("[A]\r\nK=a=b==c\r\n") << "A"
                                     << "K" << true << "a=b==c";
    // Values are taken literally: quotes are not removed, and a semicolon after text does not
    // start a comment.
    QTest::newRow("quotes kept") << QByteArray("[A]\r\nK=\"x y\"\r\n") << "A"
                                 << "K" << true << "\"x y\"";
    QTest::newRow("semicolon in value") << QByteArray("[A]\r\nK=a ; b\r\n") << "A"
                                        << "K" << true << "a ; b";
    // Trimming leaves the no-break space in place.
    QTest::newRow("no-break space kept") << QByteArray("[A]\r\nK=\xC2\xA0x\r\n") << "A"
                                         << "K" << true << QString(QChar(0xA0)) + u'x';
    QTest::newRow("empty value") << QByteArray("[A]\r\nK=\r\n") << "A"
                                 << "K" << true << "";
    // A line that starts with a semicolon is a comment and yields no key.
    QTest::newRow("comment is no key") << QByteArray("[A]\r\n;K=1\r\n") << "A"
                                       << ";K" << false << "";
    QTest::newRow("line without equals") << QByteArray("[A]\r\nK\r\n") << "A"
                                         << "K" << false << "";
    // Keys that differ only in case are the same key, and the first line wins.
    QTest::newRow("first duplicate wins") << QByteArray("[A]\r\nK=1\r\nk=2\r\n") << "A"
                                          << "K" << true << "1";
    // A section named again, here in other case, continues the first one.
    QTest::newRow("repeated section") << QByteArray("[A]\r\nK=1\r\n[B]\r\n[a]\r\nL=2\r\n") << "A"
                                      << "L" << true << "2";
    // Lines before any header belong to no section.
    QTest::newRow("key before any header") << QByteArray("K=1\r\n[A]\r\n") << "A"
                                           << "K" << false << "";
    // "[B" lacks its closing bracket, so it is not a header and K stays in section A.
    QTest::newRow("header without close") << QByteArray("[A]\r\n[B\r\nK=1\r\n") << "A"
                                          << "K" << true << "1";
    // The name runs from the opening bracket to the last closing one, so "[A]x]" names the section
    // "A]x".
    QTest::newRow("header name to last bracket") << QByteArray("[A]x]\r\nK=1\r\n") << "A]x"
                                                 << "K" << true << "1";
}

void TestIniFile::readsValues()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(bool, present);
    QFETCH(QString, expected);

    IniFile ini;
    ini.parse(file);
    QCOMPARE(ini.contains(section, key), present);
    // With a fallback passed, value returns it exactly when the key is absent.
    QCOMPARE(ini.value(section, key, QStringLiteral("<fallback>")), present ? expected : QStringLiteral("<fallback>"));
}

void TestIniFile::decodesBytes_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("expected");

    // Bytes that are not valid UTF-8 are read as Windows-1252, so both rows give the same text.
    QTest::newRow("UTF-8") << QByteArray("[A]\r\nK=Caf\xC3\xA9 \xE2\x82\xAC\r\n") << QStringLiteral("Café €");
    QTest::newRow("Windows-1252") << QByteArray("[A]\r\nK=Caf\xE9 \x80\r\n") << QStringLiteral("Café €");
    QTest::newRow("UTF-8 with byte-order mark")
        << QByteArray("\xEF\xBB\xBF[A]\r\nK=\xC3\xA9\r\n") << QStringLiteral("é");
    // Every leading byte-order mark is skipped, not only the first.
    QTest::newRow("byte-order mark three times")
        << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF[A]\r\nK=\xC3\xA9\r\n") << QStringLiteral("é");
}

void TestIniFile::decodesBytes()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, expected);

    IniFile ini;
    ini.parse(file);
    QCOMPARE(ini.value(QStringLiteral("A"), QStringLiteral("K")), expected);
    // Whatever was read, the file is written back as UTF-8.
    QVERIFY(ini.toBytes().contains(expected.toUtf8()));
}

void TestIniFile::readsNumbers_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("integer");
    QTest::addColumn<int>("boolean"); // 1 true, 0 false, -1 the fallback

    // boolValue gives true for any integer other than zero, and the fallback for anything intValue
    // cannot read.
    constexpr int fallback = -1;
    QTest::newRow("zero") << "0" << 0 << 0;
    QTest::newRow("one") << "1" << 1 << 1;
    QTest::newRow("other non-zero") << "2" << 2 << 1;
    QTest::newRow("negative") << "-17" << -17 << 1;
    QTest::newRow("plus sign") << "+7" << 7 << 1;
    QTest::newRow("blanks trimmed") << "  42 " << 42 << 1;
    // Only a whole decimal integer, with an optional sign and blanks, counts; anything else gives
    // the fallback 77.
    QTest::newRow("trailing letters") << "12px" << 77 << fallback;
    QTest::newRow("word") << "true" << 77 << fallback;
    QTest::newRow("empty") << "" << 77 << fallback;
    QTest::newRow("hexadecimal") << "0x10" << 77 << fallback;
    QTest::newRow("decimal point") << "1.5" << 77 << fallback;
    // 99999999999 exceeds the int range, so it gives the fallback rather than a wrapped value.
    QTest::newRow("too large") << "99999999999" << 77 << fallback;
}

void TestIniFile::readsNumbers()
{
    QFETCH(QString, stored);
    QFETCH(int, integer);
    QFETCH(int, boolean);

    IniFile ini;
    ini.parse("[N]\r\nV=" + stored.toUtf8() + "\r\n");
    QCOMPARE(ini.intValue(QStringLiteral("N"), QStringLiteral("V"), 77), integer);
    QCOMPARE(ini.intValue(QStringLiteral("N"), QStringLiteral("Missing"), 77), 77);
    if (boolean < 0) {
        // Both fallbacks are tried, so a function that returns a constant could not pass.
        QCOMPARE(ini.boolValue(QStringLiteral("N"), QStringLiteral("V"), true), true);
        QCOMPARE(ini.boolValue(QStringLiteral("N"), QStringLiteral("V"), false), false);
    } else {
        // The fallback passed is the opposite of the expected answer, so the two cannot be
        // confused: for "0" the fallback is true and the result must be false.
        QCOMPARE(ini.boolValue(QStringLiteral("N"), QStringLiteral("V"), boolean == 0), boolean == 1);
    }
}

void TestIniFile::keepsUntouchedFile_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("expected");

    // Only the header changes, losing its blanks. The stray line, the comments, the blank lines
    // and the untrimmed key line are written back as they were.
    const QByteArray crlf = "; settings\r\n\r\nstray line\r\n[ General ]\r\n Key = a=b \r\n;off=1\r\n\r\n[Fonts]\r\n";
    QTest::newRow("CR LF") << crlf << QByteArray(crlf).replace("[ General ]", "[General]");
    // Written line ends are CR LF, whatever the file used.
    QTest::newRow("LF becomes CR LF") << QByteArray("[A]\nK=1\n\n; note\n")
                                      << QByteArray("[A]\r\nK=1\r\n\r\n; note\r\n");
    QTest::newRow("empty") << QByteArray() << QByteArray();
    // Found by the fuzzer: each rewrite lost one of the marks.
    QTest::newRow("byte-order marks alone")
        << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF") << QByteArray();
}

void TestIniFile::keepsUntouchedFile()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, expected);

    IniFile ini;
    ini.parse(file);
    QCOMPARE(ini.toBytes(), expected);
}

void TestIniFile::rewritesInPlace()
{
    IniFile ini;
    ini.parse("; written by hand\r\n"
              "[General]\r\n"
              "LastFile=old.zxx\r\n"
              "; keep me\r\n"
              "Width=640\r\n"
              "\r\n"
              "[Fonts]\r\n"
              "MainFontName=Arial\r\n");

    // The key is found regardless of case and keeps its stored spelling "LastFile".
    ini.setValue(QStringLiteral("GENERAL"), QStringLiteral("lastfile"), QStringLiteral("new.zxx"));
    // A new key goes after the section's last key line, ahead of the blank line that ends the
    // section.
    ini.setInt(QStringLiteral("general"), QStringLiteral("Height"), 480);
    ini.setBool(QStringLiteral("Fonts"), QStringLiteral("Bold"), true);
    // A missing section is added at the end after a blank line; booleans are stored as 1 and 0.
    ini.setBool(QStringLiteral("Vst"), QStringLiteral("Flag"), false);

    QCOMPARE(ini.toBytes(), QByteArray("; written by hand\r\n"
                                       "[General]\r\n"
                                       "LastFile=new.zxx\r\n"
                                       "; keep me\r\n"
                                       "Width=640\r\n"
                                       "Height=480\r\n"
                                       "\r\n"
                                       "[Fonts]\r\n"
                                       "MainFontName=Arial\r\n"
                                       "Bold=1\r\n"
                                       "\r\n"
                                       "[Vst]\r\n"
                                       "Flag=0\r\n"));
}

void TestIniFile::appendsToEmptyFile()
{
    IniFile ini;
    ini.setValue(QStringLiteral("A"), QStringLiteral("K"), QStringLiteral("1"));
    ini.setValue(QStringLiteral("B"), QStringLiteral("L"), QStringLiteral("2"));
    // A blank line separates sections, but none comes before the first.
    QCOMPARE(ini.toBytes(), QByteArray("[A]\r\nK=1\r\n\r\n[B]\r\nL=2\r\n"));
}

void TestIniFile::removesEveryLineOfKey()
{
    IniFile ini;
    // Both spellings of K in the first A block are removed, and so is the K in the repeated [a]
    // block; L and both header lines stay.
    ini.parse("[A]\r\nK=1\r\nL=2\r\nk=3\r\n[a]\r\nK=4\r\n");
    ini.removeKey(QStringLiteral("A"), QStringLiteral("K"));
    QVERIFY(!ini.contains(QStringLiteral("A"), QStringLiteral("K")));
    QCOMPARE(ini.toBytes(), QByteArray("[A]\r\nL=2\r\n[a]\r\n"));
}

void TestIniFile::listsNamesOnce()
{
    IniFile ini;
    ini.parse(
        "X=0\r\n[General]\r\nLastFile=a\r\n; Note=1\r\n[Fonts]\r\nName=b\r\n[GENERAL]\r\nlastfile=c\r\nWidth=1\r\n");
    // Each section is listed once, in first-seen order and spelling; X, which comes before any
    // header, is not listed.
    QCOMPARE(ini.sections(), QStringList({"General", "Fonts"}));
    // Keys are merged over repeated blocks and listed once, in their first spelling; the
    // commented-out Note is not a key.
    QCOMPARE(ini.keys(QStringLiteral("general")), QStringList({"LastFile", "Width"}));
    QCOMPARE(ini.keys(QStringLiteral("Missing")), QStringList());
}

void TestIniFile::keepsValueOnOneLine()
{
    IniFile ini;
    // The value holds line breaks and text shaped like a header and a key.
    ini.setValue(QStringLiteral("A"), QStringLiteral("K"), QStringLiteral("one\r\n[B]\nL=2"));
    IniFile reread;
    reread.parse(ini.toBytes());
    // After a round trip the value has not split into further lines that parse as a section or a
    // key.
    QCOMPARE(reread.sections(), QStringList({"A"}));
    QCOMPARE(reread.keys(QStringLiteral("A")), QStringList({"K"}));
}

void TestIniFile::savesAndLoads()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("test.ini"));

    IniFile missing;
    // A file that does not exist loads as empty and counts as success.
    QVERIFY(missing.load(path));
    QVERIFY(missing.sections().isEmpty());

    IniFile ini;
    ini.setValue(QStringLiteral("General"), QStringLiteral("Name"), QStringLiteral("Grüße"));
    QVERIFY(ini.save(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Written as UTF-8 with no byte-order mark, where "ü" and "ß" take two bytes each, and ended
    // with CR LF.
    QCOMPARE(file.readAll(), QByteArray("[General]\r\nName=Gr\xC3\xBC\xC3\x9F"
                                        "e\r\n"));

    IniFile reread;
    QVERIFY(reread.load(path));
    QCOMPARE(reread.value(QStringLiteral("general"), QStringLiteral("name")), QStringLiteral("Grüße"));
    // No temporary file is left beside it.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"test.ini"}));
}

void TestIniFile::loadReportsUnreadableFile()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    IniFile ini;
    ini.parse("[A]\r\nK=1\r\n");
    // A folder where the file should be cannot be read; what was loaded before is gone.
    QVERIFY(!ini.load(folder.path()));
    QVERIFY(ini.sections().isEmpty());
}

void TestIniFile::saveReportsUnwritableFolder()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    IniFile ini;
    ini.setValue(QStringLiteral("A"), QStringLiteral("K"), QStringLiteral("1"));
    // Saving into a folder that does not exist reports failure.
    QVERIFY(!ini.save(folder.filePath(QStringLiteral("missing/test.ini"))));
}

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
