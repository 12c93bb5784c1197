/*
 * Tests how application settings move between an IniFile and an AppSettings value, both in memory
 * through ReadAppSettings and WriteAppSettings and on disk through loadAppSettings and
 * saveAppSettings, which use the nwConfig.ini file that appSettingsPath names. Helpers in the
 * anonymous namespace parse bytes into settings against one fixed program folder, build a fully
 * changed settings value with its matching file text, and compare settings without printing
 * secrets. Data-driven slots cover several rules: which keys are read only with the geometry flag,
 * how unreadable numbers leave defaults, how font size and height interact, and how paths under
 * the program folder are shortened to "./" and expanded back. Disk tests each use a fresh
 * QTemporaryDir and check file mode, name case and a file that cannot be replaced.
 */
#include "store/AppSettings.h"
#include "store/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using nw::AppSettings;
using nw::IniFile;

namespace {

// Program folder for every in-memory read and write here; fullFile's "./Work/Notes.zxx" expands
// against it to the lastFile that fullSettings expects.
const QString programFolder = QStringLiteral("/opt/nodewright");

// Which reads of a single key change the settings: Never means the key is ignored, WithGeometry
// means it is read only when the geometry flag is true, and Always means it is read either way.
// Kept as an int in the test data column.
enum ReadWhen
{
    Never,
    WithGeometry,
    Always
};

// Every setting but the secrets as "name=value", so that a failed comparison names the field
// and never prints a secret.
QStringList visibleFields(const AppSettings& s)
{
    // Joins name, color, height and size into one entry, so a font mismatch shows which font
    // differs.
    auto font = [](const AppSettings::Font& f) {
        return QStringLiteral("%1|%2|%3|%4").arg(f.name, f.color).arg(f.height).arg(f.size);
    };
    // Both sides are built in the same order, so QCOMPARE on the two lists points at the first
    // field that differs. Secrets are left out on purpose, and any member not listed here is
    // covered only by the final equality check in compareSettings.
    return {
        "lastFile=" + s.lastFile,
        "hintHidePause=" + QString::number(s.hintHidePause),
        "width=" + QString::number(s.width),
        "height=" + QString::number(s.height),
        "top=" + QString::number(s.top),
        "left=" + QString::number(s.left),
        "catTree=" + QString::number(s.catTree),
        "catName=" + QString::number(s.catName),
        "catSize=" + QString::number(s.catSize),
        "calName=" + QString::number(s.calName),
        "conGenWidth=" + QString::number(s.conGenWidth),
        "conGenHeight=" + QString::number(s.conGenHeight),
        "dontFocusOut=" + QString::number(s.dontFocusOut),
        "backupDir=" + s.backupDir,
        "sortType=" + s.sortType,
        "searchTree=" + QString::number(s.searchTree),
        "searchDoc=" + QString::number(s.searchDoc),
        "searchContact=" + QString::number(s.searchContact),
        "searchList=" + s.searchList,
        "loadLast=" + QString::number(s.loadLast),
        "imgSize=" + QString::number(s.imgSize),
        "askBeforeDelete=" + QString::number(s.askBeforeDelete),
        "compactOnSave=" + QString::number(s.compactOnSave),
        "exportFolder=" + s.exportFolder,
        "quickInsertType=" + QString::number(s.quickInsertType),
        "globalDictionary=" + QString::number(s.globalDictionary),
        "allItemsCollapsed=" + QString::number(s.allItemsCollapsed),
        "defaultHighLight=" + QString::number(s.defaultHighLight),
        "globalDictFile=" + s.globalDictFile,
        "dictionary=" + s.dictionary,
        "mainFont=" + font(s.mainFont),
        "highFont=" + font(s.highFont),
        "synFont=" + font(s.synFont),
        "language=" + QString::number(s.language),
    };
}

// Checks the visible fields first for a readable failure message, then each secret, then the whole
// struct with operator==. Only that last check can see members that visibleFields leaves out.
void compareSettings(const AppSettings& actual, const AppSettings& expected)
{
    QCOMPARE(visibleFields(actual), visibleFields(expected));
    // QVERIFY2 with fixed text is used instead of QCOMPARE, so a failure never prints the secret
    // values themselves.
    QVERIFY2(actual.packagePassword == expected.packagePassword, "package password differs");
    QVERIFY2(actual.passPhrase == expected.passPhrase, "pass phrase differs");
    QVERIFY(actual == expected);
}

// A file with every key set to something other than its default.
const QByteArray fullFile = "[General]\r\n"
                            "LastFile=./Work/Notes.zxx\r\n"
                            "HintHidePause=5000\r\n"
                            "Width=800\r\n"
                            "Height=600\r\n"
                            "Top=30\r\n"
                            "Left=40\r\n"
                            "CatTree=210\r\n"
                            "CatName=220\r\n"
                            "CatSize=60\r\n"
                            "Calname=230\r\n"
                            "ConGenWidth=240\r\n"
                            "ConGenHeight=250\r\n"
                            "DontFocusOut=0\r\n"
                            "UseUnicode=1\r\n"
                            "BackupDir=./backups\r\n"
                            "SortType=Type\r\n"
                            "STree=0\r\n"
                            "SDoc=0\r\n"
                            "SContact=1\r\n"
                            "SCalendar=0\r\n"
                            "SSyntax=0\r\n"
                            "SArchive=0\r\n"
                            "SSpreadsheet=0\r\n"
                            "SCatalog=0\r\n"
                            "SList=alpha beta\r\n"
                            "LoadLast=1\r\n"
                            "ImgSize=3\r\n"
                            "AskBeforeDelete=0\r\n"
                            "CompactOnSave=2\r\n"
                            "ExportDir=/home/ann/Exports\r\n"
                            "[Vst]\r\n"
                            "QuickInsertType=4\r\n"
                            "[Syntax]\r\n"
                            "GlobalDictionary=0\r\n"
                            "AllItemsCollapsed=0\r\n"
                            "DefaultHighLight=5\r\n"
                            "GlobalDictFile=.\\german.dic\r\n"
                            "[Rich]\r\n"
                            "Dictionary=.\\french.dic\r\n"
                            "[Fonts]\r\n"
                            "MainFontName=Arial\r\n"
                            "MainFontColor=$00112233\r\n"
                            "MainFontHeight=-13\r\n"
                            "MainFontSize=10\r\n"
                            "HighFontName=Tahoma\r\n"
                            "HighFontColor=clRed\r\n"
                            "HighFontHeight=-15\r\n"
                            "HighFontSize=11\r\n"
                            "SynFontName=Consolas\r\n"
                            "SynFontColor=clNavy\r\n"
                            "SynFontHeight=-16\r\n"
                            "SynFontSize=12\r\n"
                            "Language=1\r\n"
                            "[Security]\r\n"
                            "PackagePassword=Other@Pass1\r\n"
                            "PassPhrase=AnotherPhrase\r\n";

// Settings that fullFile must produce when read with geometry against programFolder. The
// round-trip tests also write these settings out and read them back.
AppSettings fullSettings()
{
    AppSettings s;
    // Stored in the file as "./Work/Notes.zxx"; reading replaces the leading "./" with
    // programFolder, so the expected value is the expanded path.
    s.lastFile = programFolder + "/Work/Notes.zxx";
    s.hintHidePause = 5000;
    s.width = 800;
    s.height = 600;
    s.top = 30;
    s.left = 40;
    s.catTree = 210;
    s.catName = 220;
    s.catSize = 60;
    s.calName = 230;
    s.conGenWidth = 240;
    s.conGenHeight = 250;
    s.dontFocusOut = false;
    // Unlike lastFile, BackupDir is kept exactly as written, so only some path keys get
    // program-folder expansion.
    s.backupDir = "./backups";
    s.sortType = "Type";
    s.searchTree = false;
    s.searchDoc = false;
    s.searchContact = true;
    s.searchList = "alpha beta";
    s.loadLast = true;
    s.imgSize = 3;
    s.askBeforeDelete = false;
    // Matches CompactOnSave=2 in fullFile.
    s.compactOnSave = AppSettings::CompactAfterDeleting;
    s.exportFolder = QStringLiteral("/home/ann/Exports");
    s.quickInsertType = 4;
    s.globalDictionary = 0;
    s.allItemsCollapsed = 0;
    s.defaultHighLight = 5;
    // The backslash form is kept on read; dictionary paths are not expanded against the program
    // folder.
    s.globalDictFile = ".\\german.dic";
    s.dictionary = ".\\french.dic";
    // Brace order is name, color, height, size. Height -13 with size 10 matches the "height alone
    // rounds" row of fontSizeDecides.
    s.mainFont = {"Arial", "$00112233", -13, 10};
    s.highFont = {"Tahoma", "clRed", -15, 11};
    s.synFont = {"Consolas", "clNavy", -16, 12};
    s.language = 1;
    s.packagePassword = "Other@Pass1";
    s.passPhrase = "AnotherPhrase";
    return s;
}

// Parses the bytes into a fresh IniFile and reads them into default settings, so every key that is
// absent keeps its default. withGeometry decides whether the geometry-only keys are read.
AppSettings readFrom(const QByteArray& file, bool withGeometry)
{
    IniFile ini;
    ini.parse(file);
    AppSettings settings;
    nw::ReadAppSettings(ini, settings, withGeometry, programFolder);
    return settings;
}

// Returns an empty array when the file cannot be opened, so later content checks fail instead of
// crashing.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True only when the file opens and every byte is written.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// Each private slot is one test. A slot named X_data supplies the rows that QtTest runs X with.
class TestAppSettings : public QObject
{
    Q_OBJECT

private slots:
    void missingFileGivesDefaults();
    void readsEveryKey();
    void roundTripsEveryValue();
    void roundTripsThroughFolder();
    void readsKeyOnlyWhenItShould_data();
    void readsKeyOnlyWhenItShould();
    void unreadableNumbersKeepDefaults_data();
    void unreadableNumbersKeepDefaults();
    void fontSizeDecides_data();
    void fontSizeDecides();
    void writesTheTable();
    void lastFileInProgramFolder();
    void lastFileFromOldFile();
    void abbreviatesProgramFolder_data();
    void abbreviatesProgramFolder();
    void expandsProgramFolder_data();
    void expandsProgramFolder();
    void defaultSecretsNotWritten();
    void changedSecretWritten();
    void secretsInFileKept();
    void memberLimit_data();
    void memberLimit();
    void fileWithSecretsIsPrivate_data();
    void fileWithSecretsIsPrivate();
    void emptySecretMeansDefault();
    void findsDifferentlyCasedFile();
    void keepsUnreadableFile();
};

// Neither a missing file nor a file with only a comment and an empty section may change any field.
void TestAppSettings::missingFileGivesDefaults()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    compareSettings(nw::loadAppSettings(folder.path()), AppSettings{});
    compareSettings(readFrom("; nothing but a comment\r\n[General]\r\n", true), AppSettings{});
}

void TestAppSettings::readsEveryKey()
{
    compareSettings(readFrom(fullFile, true), fullSettings());
}

// Writes into an empty IniFile and reads the bytes back. Every field must survive, including the
// secrets and lastFile, which is shortened to "./" on write and expanded on read.
void TestAppSettings::roundTripsEveryValue()
{
    IniFile written;
    nw::WriteAppSettings(written, fullSettings(), programFolder);
    compareSettings(readFrom(written.toBytes(), true), fullSettings());
}

// Runs the same round trip through the disk and checks the file name that appSettingsPath gives.
void TestAppSettings::roundTripsThroughFolder()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    AppSettings settings = fullSettings();
    // Puts lastFile inside the temporary folder, so saving shortens it relative to that folder and
    // loading expands it back.
    settings.lastFile = folder.filePath("Work/Notes.zxx");
    // Non-ASCII characters, quotes and "=" inside a value must come back unchanged after encoding
    // and parsing.
    settings.searchList = "Grüße, € and \"quotes\" = kept";
    QVERIFY(nw::saveAppSettings(folder.path(), settings));
    QCOMPARE(nw::appSettingsPath(folder.path()), folder.filePath("nwConfig.ini"));
    QVERIFY(QFile::exists(folder.filePath("nwConfig.ini")));
    compareSettings(nw::loadAppSettings(folder.path()), settings);
}

// One row per known key, plus one decoy row. Each value is chosen to differ from the default, so
// reading it shows up when the result is compared with AppSettings{}. UseUnicode is Never because
// its read value is discarded; writesTheTable shows it is always written as 0. The last row checks
// that a key counts only in its own section.
void TestAppSettings::readsKeyOnlyWhenItShould_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("readWhen");

    const struct
    {
        const char* section;
        const char* key;
        const char* value;
        int readWhen;
    } rows[] = {
        {"General", "LastFile", "/data/a.zxx", Always},
        {"General", "HintHidePause", "1", Always},
        {"General", "Width", "1", WithGeometry},
        {"General", "Height", "1", WithGeometry},
        {"General", "Top", "1", WithGeometry},
        {"General", "Left", "1", WithGeometry},
        {"General", "CatTree", "1", WithGeometry},
        {"General", "CatName", "1", WithGeometry},
        {"General", "CatSize", "1", WithGeometry},
        {"General", "Calname", "1", WithGeometry},
        {"General", "ConGenWidth", "1", WithGeometry},
        {"General", "ConGenHeight", "1", WithGeometry},
        {"General", "DontFocusOut", "0", Always},
        {"General", "UseUnicode", "1", Never},
        {"General", "BackupDir", "/backups", Always},
        {"General", "SortType", "Type", Always},
        {"General", "STree", "0", Always},
        {"General", "SDoc", "0", Always},
        {"General", "SContact", "1", Always},
        {"General", "SCalendar", "1", Always},
        {"General", "SSyntax", "1", Always},
        {"General", "SArchive", "1", Always},
        {"General", "SSpreadsheet", "1", Always},
        {"General", "SCatalog", "1", Always},
        {"General", "SList", "x", Always},
        {"General", "LoadLast", "1", Always},
        {"General", "ImgSize", "2", Always},
        {"General", "AskBeforeDelete", "0", Always},
        {"General", "CompactOnSave", "0", Always},
        {"General", "ExportDir", "/exports", Always},
        {"Vst", "QuickInsertType", "2", Always},
        {"Syntax", "GlobalDictionary", "0", Always},
        {"Syntax", "AllItemsCollapsed", "0", Always},
        {"Syntax", "DefaultHighLight", "1", Always},
        {"Syntax", "GlobalDictFile", "x.dic", Always},
        {"Rich", "Dictionary", "x.dic", Always},
        {"Fonts", "MainFontName", "Arial", Always},
        {"Fonts", "MainFontColor", "clRed", Always},
        {"Fonts", "MainFontHeight", "-20", Always},
        {"Fonts", "MainFontSize", "20", Always},
        {"Fonts", "HighFontName", "Arial", Always},
        {"Fonts", "HighFontColor", "clRed", Always},
        {"Fonts", "HighFontHeight", "-20", Always},
        {"Fonts", "HighFontSize", "20", Always},
        {"Fonts", "SynFontName", "Arial", WithGeometry},
        {"Fonts", "SynFontColor", "clRed", WithGeometry},
        {"Fonts", "SynFontHeight", "-20", WithGeometry},
        {"Fonts", "SynFontSize", "20", WithGeometry},
        {"Fonts", "Language", "1", Always},
        {"Security", "PackagePassword", "changed", Always},
        {"Security", "PassPhrase", "changed", Always},
        {"Fonts", "LastFile", "/data/a.zxx", Never}, // the right key in the wrong section
    };
    // Row names take the form "section/key", for example "Vst/QuickInsertType".
    for (const auto& row : rows) {
        QTest::addRow("%s/%s", row.section, row.key) << row.section << row.key << row.value << row.readWhen;
    }
}

// Sets a single key, reads it once without geometry and once with it, and checks only whether
// anything changed from defaults. For example, a Width row must leave the read without geometry at
// default (readWhen != Always) but change the read with geometry (readWhen == Never is false).
void TestAppSettings::readsKeyOnlyWhenItShould()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(int, readWhen);

    IniFile ini;
    ini.setValue(section, key, value);
    // Case must not matter, as on Windows.
    IniFile shouted;
    // Upper-cased names such as "GENERAL"/"WIDTH" must give the same result as the original case.
    shouted.setValue(section.toUpper(), key.toUpper(), value);
    for (const IniFile* file : {&ini, &shouted}) {
        AppSettings withoutGeometry;
        nw::ReadAppSettings(*file, withoutGeometry, false, programFolder);
        AppSettings withGeometry;
        nw::ReadAppSettings(*file, withGeometry, true, programFolder);
        QCOMPARE(withoutGeometry == AppSettings{}, readWhen != Always);
        QCOMPARE(withGeometry == AppSettings{}, readWhen == Never);
    }
}

// Values that are not whole numbers. Each must leave its field at the default, with no partial
// parse such as 12 from "12px" or 1 from "1.5". Words like "false" and "yes" are not taken as
// booleans, and an empty value is not taken as zero.
void TestAppSettings::unreadableNumbersKeepDefaults_data()
{
    QTest::addColumn<QByteArray>("file");

    QTest::newRow("letters") << QByteArray("[General]\r\nHintHidePause=abc\r\n");
    QTest::newRow("unit after number") << QByteArray("[General]\r\nWidth=12px\r\n");
    QTest::newRow("boolean word") << QByteArray("[General]\r\nDontFocusOut=false\r\nLoadLast=yes\r\n");
    QTest::newRow("empty") << QByteArray("[General]\r\nImgSize=\r\n");
    QTest::newRow("decimal point") << QByteArray("[Vst]\r\nQuickInsertType=1.5\r\n");
    QTest::newRow("font numbers") << QByteArray("[Fonts]\r\nMainFontHeight=big\r\nSynFontSize=x\r\n");
    QTest::newRow("language") << QByteArray("[Fonts]\r\nLanguage=Non English\r\n");
}

void TestAppSettings::unreadableNumbersKeepDefaults()
{
    QFETCH(QByteArray, file);
    // Reads with geometry so that geometry-only keys such as Width and SynFontSize are actually
    // attempted.
    compareSettings(readFrom(file, true), AppSettings{});
}

// Each row gives lines under [Fonts] and the expected main font height and size. When both are
// set, size wins whatever the key order. With size alone, height keeps its default of -11. With
// height alone, size comes from height: -16 gives 12 and -13 gives 10. An unreadable value counts
// as absent.
void TestAppSettings::fontSizeDecides_data()
{
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("size");

    QTest::newRow("size over height") << QByteArray("MainFontHeight=-11\r\nMainFontSize=12\r\n") << -11 << 12;
    QTest::newRow("size written first") << QByteArray("MainFontSize=12\r\nMainFontHeight=-11\r\n") << -11 << 12;
    QTest::newRow("size alone") << QByteArray("MainFontSize=14\r\n") << -11 << 14;
    QTest::newRow("height alone") << QByteArray("MainFontHeight=-16\r\n") << -16 << 12;
    QTest::newRow("height alone rounds") << QByteArray("MainFontHeight=-13\r\n") << -13 << 10;
    QTest::newRow("height with unreadable size") << QByteArray("MainFontHeight=-16\r\nMainFontSize=x\r\n") << -16 << 12;
    QTest::newRow("unreadable height") << QByteArray("MainFontHeight=x\r\nMainFontSize=12\r\n") << -11 << 12;
}

void TestAppSettings::fontSizeDecides()
{
    QFETCH(QByteArray, lines);
    QFETCH(int, height);
    QFETCH(int, size);

    // Reads without geometry, which is enough because the main font keys are read either way.
    const AppSettings settings = readFrom("[Fonts]\r\n" + lines, false);
    QCOMPARE(settings.mainFont.height, height);
    QCOMPARE(settings.mainFont.size, size);
}

// Writing defaults into an empty IniFile must create exactly these sections and keys, in this
// order. Defaults put no Security or Limits section in the file.
void TestAppSettings::writesTheTable()
{
    IniFile ini;
    nw::WriteAppSettings(ini, AppSettings{}, programFolder);

    QCOMPARE(ini.sections(), QStringList({"General", "Vst", "Syntax", "Rich", "Fonts"}));
    QCOMPARE(
        ini.keys("General"),
        QStringList({"LastFile",     "HintHidePause", "Width",     "Height",          "Top",           "Left",
                     "CatTree",      "CatName",       "CatSize",   "Calname",         "ConGenWidth",   "ConGenHeight",
                     "DontFocusOut", "UseUnicode",    "BackupDir", "SortType",        "STree",         "SDoc",
                     "SContact",     "SCalendar",     "SSyntax",   "SArchive",        "SSpreadsheet",  "SCatalog",
                     "SList",        "LoadLast",      "ImgSize",   "AskBeforeDelete", "CompactOnSave", "ExportDir"}));
    QCOMPARE(ini.keys("Vst"), QStringList({"QuickInsertType"}));
    QCOMPARE(ini.keys("Syntax"),
             QStringList({"GlobalDictionary", "AllItemsCollapsed", "DefaultHighLight", "GlobalDictFile"}));
    QCOMPARE(ini.keys("Rich"), QStringList({"Dictionary"}));
    QCOMPARE(ini.keys("Fonts"),
             QStringList({"MainFontName", "MainFontColor", "MainFontHeight", "MainFontSize", "HighFontName",
                          "HighFontColor", "HighFontHeight", "HighFontSize", "SynFontName", "SynFontColor",
                          "SynFontHeight", "SynFontSize", "Language"}));
    // Language is the last key of the last section, so the output ends with it and uses CRLF line
    // ends.
    QVERIFY(ini.toBytes().endsWith("\r\nLanguage=0\r\n"));

    // These spot checks show how defaults are written: booleans as "1"/"0", paths in ".\" form,
    // colors as names, and SynFontSize as 10.
    QCOMPARE(ini.value("General", "UseUnicode"), QStringLiteral("0"));
    QCOMPARE(ini.value("General", "DontFocusOut"), QStringLiteral("1"));
    QCOMPARE(ini.value("General", "SContact"), QStringLiteral("0"));
    QCOMPARE(ini.value("General", "BackupDir"), QStringLiteral(".\\"));
    QCOMPARE(ini.value("Syntax", "GlobalDictFile"), QStringLiteral(".\\english.dic"));
    QCOMPARE(ini.value("Fonts", "HighFontColor"), QStringLiteral("clBlue"));
    QCOMPARE(ini.value("Fonts", "SynFontSize"), QStringLiteral("10"));

    // UseUnicode stays 0 whatever the file held; writing again changes nothing else.
    IniFile again;
    // Writing over the parsed fullFile must reproduce it byte for byte, keeping order, CRLF and
    // the Security section, with only UseUnicode changed.
    again.parse(fullFile);
    nw::WriteAppSettings(again, fullSettings(), programFolder);
    QCOMPARE(again.value("General", "UseUnicode"), QStringLiteral("0"));
    QCOMPARE(again.toBytes(), QByteArray(fullFile).replace("UseUnicode=1", "UseUnicode=0"));
}

// Saving a lastFile inside the folder stores it as "./Name.zxx", and loading gives back the full
// path.
void TestAppSettings::lastFileInProgramFolder()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    AppSettings settings;
    settings.lastFile = folder.filePath("Name.zxx");
    QVERIFY(nw::saveAppSettings(folder.path(), settings));

    const QByteArray written = readFile(nw::appSettingsPath(folder.path()));
    QVERIFY2(written.contains("\r\nLastFile=./Name.zxx\r\n"), written.constData());
    QCOMPARE(nw::loadAppSettings(folder.path()).lastFile, folder.filePath("Name.zxx"));
}

// Writes an older-style file by hand. The leading ".\" becomes the folder and the later
// backslashes become slashes, so ".\Old\Name.zxx" loads as folder/Old/Name.zxx.
void TestAppSettings::lastFileFromOldFile()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY(writeFile(folder.filePath("nwConfig.ini"), "[General]\r\nLastFile=.\\Old\\Name.zxx\r\n"));
    QCOMPARE(nw::loadAppSettings(folder.path()).lastFile, folder.filePath("Old/Name.zxx"));
}

// The folder is replaced by "." only when the path starts with the folder and then a separator or
// the path ends. Case and a trailing slash on the folder are ignored. "/opt/nw2" is not under
// "/opt/nw", the folder itself becomes "./", and an empty path or an empty folder is returned
// unchanged.
void TestAppSettings::abbreviatesProgramFolder_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("expected");

    QTest::newRow("file in folder") << "/opt/nw/Name.zxx"
                                    << "/opt/nw"
                                    << "./Name.zxx";
    QTest::newRow("folder with slash") << "/opt/nw/Name.zxx"
                                       << "/opt/nw/"
                                       << "./Name.zxx";
    QTest::newRow("other case") << "/OPT/Nw/Name.zxx"
                                << "/opt/nW"
                                << "./Name.zxx";
    QTest::newRow("subfolder") << "/opt/nw/sub/a.zxx"
                               << "/opt/nw"
                               << "./sub/a.zxx";
    QTest::newRow("folder itself") << "/opt/nw"
                                   << "/opt/nw"
                                   << "./";
    QTest::newRow("longer folder name") << "/opt/nw2/a.zxx"
                                        << "/opt/nw"
                                        << "/opt/nw2/a.zxx";
    QTest::newRow("folder not at start") << "/home/opt/nw/a.zxx"
                                         << "/opt/nw"
                                         << "/home/opt/nw/a.zxx";
    QTest::newRow("elsewhere") << "/data/a.zxx"
                               << "/opt/nw"
                               << "/data/a.zxx";
    QTest::newRow("relative") << "a.zxx"
                              << "/opt/nw"
                              << "a.zxx";
    QTest::newRow("empty path") << ""
                                << "/opt/nw"
                                << "";
    QTest::newRow("no folder") << "/opt/nw/a.zxx"
                               << ""
                               << "/opt/nw/a.zxx";
}

void TestAppSettings::abbreviatesProgramFolder()
{
    QFETCH(QString, path);
    QFETCH(QString, folder);
    QFETCH(QString, expected);
    QCOMPARE(nw::abbreviateProgramFolder(path, folder), expected);
}

// Only a leading "./" or ".\" is replaced by the folder. The separators right after it are dropped
// and the backslashes in the rest become slashes; for example ".//\sub\a.zxx" gives
// "/opt/nw/sub/a.zxx". A lone "." or "../", absolute paths, drive paths, a "./" that is not at the
// start, and an empty folder all leave the text unchanged.
void TestAppSettings::expandsProgramFolder_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("expected");

    QTest::newRow("slash") << "./Name.zxx"
                           << "/opt/nw"
                           << "/opt/nw/Name.zxx";
    QTest::newRow("backslash") << ".\\Name.zxx"
                               << "/opt/nw"
                               << "/opt/nw/Name.zxx";
    QTest::newRow("backslashes in rest") << ".\\sub\\a.zxx"
                                         << "/opt/nw"
                                         << "/opt/nw/sub/a.zxx";
    QTest::newRow("folder with slash") << "./a.dic"
                                       << "/opt/nw/"
                                       << "/opt/nw/a.dic";
    QTest::newRow("backslash alone") << ".\\"
                                     << "/opt/nw"
                                     << "/opt/nw";
    QTest::newRow("slash alone") << "./"
                                 << "/opt/nw/"
                                 << "/opt/nw";
    QTest::newRow("separator after backslash") << ".\\\\"
                                               << "/opt/nw"
                                               << "/opt/nw";
    QTest::newRow("separators after slash") << ".//\\sub\\a.zxx"
                                            << "/opt/nw"
                                            << "/opt/nw/sub/a.zxx";
    QTest::newRow("dot alone") << "."
                               << "/opt/nw"
                               << ".";
    QTest::newRow("parent") << "../a.zxx"
                            << "/opt/nw"
                            << "../a.zxx";
    QTest::newRow("absolute") << "/data/a.zxx"
                              << "/opt/nw"
                              << "/data/a.zxx";
    QTest::newRow("Windows drive") << "C:\\a.zxx"
                                   << "/opt/nw"
                                   << "C:\\a.zxx";
    QTest::newRow("not at start") << "x/./a"
                                  << "/opt/nw"
                                  << "x/./a";
    QTest::newRow("no folder") << "./a.zxx"
                               << ""
                               << "./a.zxx";
}

void TestAppSettings::expandsProgramFolder()
{
    QFETCH(QString, stored);
    QFETCH(QString, folder);
    QFETCH(QString, expected);
    QCOMPARE(nw::expandProgramFolder(stored, folder), expected);
}

// Default secrets must appear neither as a Security section nor anywhere in the written bytes.
void TestAppSettings::defaultSecretsNotWritten()
{
    IniFile ini;
    nw::WriteAppSettings(ini, AppSettings{}, programFolder);
    const QByteArray bytes = ini.toBytes();
    QVERIFY(!ini.sections().contains("Security"));
    QVERIFY(!bytes.contains(AppSettings::defaultPackagePassword().toUtf8()));
    QVERIFY(!bytes.contains(AppSettings::defaultPassPhrase().toUtf8()));
}

// Only the secret that differs from its default gets a key. Reading the same IniFile back gives
// the changed phrase, while the password falls back to its default.
void TestAppSettings::changedSecretWritten()
{
    AppSettings settings;
    settings.passPhrase = "MyOwnPhrase";
    IniFile ini;
    nw::WriteAppSettings(ini, settings, programFolder);
    QCOMPARE(ini.keys("Security"), QStringList({"PassPhrase"}));

    AppSettings reread;
    nw::ReadAppSettings(ini, reread, true);
    QVERIFY(reread.passPhrase == "MyOwnPhrase");
    QVERIFY(reread.packagePassword == AppSettings::defaultPackagePassword());
}

void TestAppSettings::secretsInFileKept()
{
    // The user wrote the default password out on purpose and changed the phrase: both stay.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // The file states the default password explicitly, next to a changed phrase.
    const QByteArray file = "[Security]\r\nPackagePassword=" + AppSettings::defaultPackagePassword().toUtf8() +
                            "\r\nPassPhrase=MyOwnPhrase\r\n";
    QVERIFY(writeFile(folder.filePath("nwConfig.ini"), file));

    const AppSettings settings = nw::loadAppSettings(folder.path());
    QVERIFY(settings.passPhrase == "MyOwnPhrase");
    QVERIFY(nw::saveAppSettings(folder.path(), settings));
    // The saved file contains the original Security text unchanged, so a key already in the file
    // is written even when it holds the default value.
    QVERIFY(readFile(folder.filePath("nwConfig.ini")).contains(file));

    // Set back to the default, a key the file holds is written with the default.
    AppSettings reset = settings;
    reset.passPhrase = AppSettings::defaultPassPhrase();
    QVERIFY(nw::saveAppSettings(folder.path(), reset));
    QVERIFY(nw::loadAppSettings(folder.path()) == reset);
    IniFile ini;
    QVERIFY(ini.load(folder.filePath("nwConfig.ini")));
    // After the phrase is reset to its default, both keys remain, because the file already held
    // them. Only keys absent from the file are skipped when their value is the default.
    QCOMPARE(ini.keys("Security"), QStringList({"PackagePassword", "PassPhrase"}));
}

// A valid MemberMB is read as given, while "lots" and 0 fall back to the default. The written
// column checks that the key is written back whenever the input held it, even if its value was
// read as the default.
void TestAppSettings::memberLimit_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("memberMB");
    QTest::addColumn<bool>("written");

    QTest::newRow("not set") << QString() << AppSettings::defaultMemberMB << false;
    QTest::newRow("set") << QStringLiteral("[Limits]\r\nMemberMB=2048\r\n") << 2048 << true;
    QTest::newRow("not a number") << QStringLiteral("[Limits]\r\nMemberMB=lots\r\n") << AppSettings::defaultMemberMB
                                  << true;
    QTest::newRow("zero would refuse everything")
        << QStringLiteral("[Limits]\r\nMemberMB=0\r\n") << AppSettings::defaultMemberMB << true;
}

void TestAppSettings::memberLimit()
{
    QFETCH(QString, file);
    QFETCH(int, memberMB);
    QFETCH(bool, written);
    // toUtf8 of the null QString in the "not set" row gives empty bytes, so nothing is parsed.
    const AppSettings settings = readFrom(file.toUtf8(), true);
    QCOMPARE(settings.memberMB, memberMB);

    // Writes over an IniFile parsed from the same text, so whether the key is in the output
    // depends on whether it was in the input.
    IniFile ini;
    ini.parse(file.toUtf8());
    nw::WriteAppSettings(ini, settings, programFolder);
    QCOMPARE(ini.contains("Limits", "MemberMB"), written);
}

// After a save, the file mode is 0600 whenever a secret differs from its default, even when an
// older 0644 file is replaced. With default secrets, an existing file keeps 0644.
void TestAppSettings::fileWithSecretsIsPrivate_data()
{
    QTest::addColumn<QString>("passPhrase");
    QTest::addColumn<bool>("existingFile");
    QTest::addColumn<int>("expectedMode");
    QTest::newRow("own phrase, new file") << QStringLiteral("MyOwnPhrase") << false << 0600;
    QTest::newRow("own phrase, readable old file") << QStringLiteral("MyOwnPhrase") << true << 0600;
    QTest::newRow("default secrets, old file keeps its mode") << AppSettings::defaultPassPhrase() << true << 0644;
}

void TestAppSettings::fileWithSecretsIsPrivate()
{
    QFETCH(QString, passPhrase);
    QFETCH(bool, existingFile);
    QFETCH(int, expectedMode);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString file = folder.filePath("nwConfig.ini");
    if (existingFile) {
        QVERIFY(writeFile(file, "[General]\r\nSortType=Type\r\n"));
        // Sets 0644 explicitly, so the result does not depend on the process umask.
        QCOMPARE(::chmod(QFile::encodeName(file).constData(), 0644), 0);
    }
    AppSettings settings;
    settings.passPhrase = passPhrase;
    QVERIFY(nw::saveAppSettings(folder.path(), settings));
    struct stat status;
    QCOMPARE(::stat(QFile::encodeName(file).constData(), &status), 0);
    // The mask 07777 keeps the permission and special bits and drops the file-type bits from
    // st_mode.
    QCOMPARE(int(status.st_mode & 07777), expectedMode);
}

void TestAppSettings::emptySecretMeansDefault()
{
    // An empty value and a value of only spaces both count as missing, so the default secrets
    // stay.
    const AppSettings settings = readFrom("[Security]\r\nPackagePassword=\r\nPassPhrase=  \r\n", true);
    QVERIFY(settings.packagePassword == AppSettings::defaultPackagePassword());
    QVERIFY(settings.passPhrase == AppSettings::defaultPassPhrase());
}

// When only a differently cased file exists, load reads it. Save then writes the exact name
// nwConfig.ini, keeping its comment, unknown keys and layout, and leaves the copy untouched.
void TestAppSettings::findsDifferentlyCasedFile()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString copied = folder.filePath("NWCONFIG.INI");
    const QByteArray original = "; copied from the old machine\r\n[General]\r\nSortType=Type\r\nOther=kept\r\n";
    QVERIFY(writeFile(copied, original));

    AppSettings settings = nw::loadAppSettings(folder.path());
    QCOMPARE(settings.sortType, QStringLiteral("Type"));

    settings.imgSize = 2;
    QVERIFY(nw::saveAppSettings(folder.path(), settings));
    const QByteArray written = readFile(folder.filePath("nwConfig.ini"));
    QVERIFY(written.startsWith("; copied from the old machine\r\n[General]\r\n"));
    QVERIFY(written.contains("\r\nOther=kept\r\n"));
    QVERIFY(written.contains("\r\nImgSize=2\r\n"));
    // The differently cased original must still hold its original bytes.
    QCOMPARE(readFile(copied), original);
    // From now on the exact name is the one read.
    QCOMPARE(nw::loadAppSettings(folder.path()).imgSize, 2);
}

// A directory sits where the file should be. Load gives defaults, save reports failure, and the
// directory is left in place.
void TestAppSettings::keepsUnreadableFile()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY(QDir(folder.path()).mkdir("nwConfig.ini"));
    compareSettings(nw::loadAppSettings(folder.path()), AppSettings{});
    QVERIFY(!nw::saveAppSettings(folder.path(), AppSettings{}));
    QVERIFY(QFileInfo(folder.filePath("nwConfig.ini")).isDir());
}

// Creates a main function that runs the tests with a QCoreApplication, so no GUI is needed.
QTEST_GUILESS_MAIN(TestAppSettings)
#include "tst_appsettings.moc"
