/*
 * Reads and writes the application settings in an INI file in the program folder through IniFile.
 * loadAppSettings finds the file, by its exact name or a case variant, and ReadAppSettings lays
 * its keys over the defaults an AppSettings starts with, so missing keys keep their defaults.
 * saveAppSettings loads the existing file first, so keys it does not write are kept.
 * WriteAppSettings then puts every setting back, and the file is saved for its owner only when it
 * holds a secret. Paths under the program folder are stored as "./" paths by
 * abbreviateProgramFolder and expanded on reading by expandProgramFolder.
 */
#include "store/AppSettings.h"

#include "store/IniFile.h"
#include "store/ProgramPaths.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace nw {

namespace {

// Section names of the INI file, and the keys used in more than one place.
const QString general = QStringLiteral("General");
const QString vst = QStringLiteral("Vst");
const QString syntax = QStringLiteral("Syntax");
const QString rich = QStringLiteral("Rich");
const QString fonts = QStringLiteral("Fonts");
const QString security = QStringLiteral("Security");
const QString limits = QStringLiteral("Limits");
const QString memberMBKey = QStringLiteral("MemberMB");

const QString packagePasswordKey = QStringLiteral("PackagePassword");
const QString passPhraseKey = QStringLiteral("PassPhrase");

// The name under the program folder; existingSettingsFile also takes it in any letter case.
const QString fileName = QStringLiteral("nwConfig.ini");

// Windows' MulDiv: the product over the divisor, rounded half away from zero.
int mulDiv(int number, int numerator, int denominator)
{
    // 64 bits, so number times numerator cannot overflow before the division.
    const long long product = static_cast<long long>(number) * numerator;
    const long long half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

// The point size a font of that height has on a 96 dots-per-inch screen; a negative height is
// the character height, a positive one the cell height (which gives a negative size, as it does
// in the original font object).
int sizeFromHeight(int height)
{
    constexpr int pointsPerInch = 72;
    constexpr int dotsPerInch = 96;
    // A height of -13 gives -936, minus 48 is -984, divided by 96 truncates to -10, so size 10; a
    // height of 16 gives -12.
    return -mulDiv(height, pointsPerInch, dotsPerInch);
}

void readInt(const IniFile& ini, const QString& section, const QString& key, int& target)
{
    // The target's current value is the fallback, so a missing key keeps the default.
    target = ini.intValue(section, key, target);
}

std::optional<int> readableInt(const IniFile& ini, const QString& section, const QString& key)
{
    // Two different fallbacks tell a stored number from a missing or unreadable one.
    const int number = ini.intValue(section, key, 0);
    // A missing key gives 0 then 1 and counts as absent; a stored 7 gives 7 both times.
    if (number != ini.intValue(section, key, 1))
        return std::nullopt;
    return number;
}

void readBool(const IniFile& ini, const QString& section, const QString& key, bool& target)
{
    target = ini.boolValue(section, key, target);
}

void readText(const IniFile& ini, const QString& section, const QString& key, QString& target)
{
    target = ini.value(section, key, target);
}

void readFont(const IniFile& ini, const QString& prefix, AppSettings::Font& font)
{
    readText(ini, fonts, prefix + QLatin1String("FontName"), font.name);
    readText(ini, fonts, prefix + QLatin1String("FontColor"), font.color);
    // The height first, then the size: a file without a usable size gets the height's size.
    if (const std::optional<int> height = readableInt(ini, fonts, prefix + QLatin1String("FontHeight"))) {
        // The height is kept as read, even when FontSize later sets the size.
        font.height = *height;
        font.size = sizeFromHeight(*height);
    }
    // Overrides the size taken from the height when present; a FontHeight of -13 with no FontSize
    // leaves size 10.
    readInt(ini, fonts, prefix + QLatin1String("FontSize"), font.size);
}

void writeFont(IniFile& ini, const QString& prefix, const AppSettings::Font& font)
{
    ini.setValue(fonts, prefix + QLatin1String("FontName"), font.name);
    ini.setValue(fonts, prefix + QLatin1String("FontColor"), font.color);
    ini.setInt(fonts, prefix + QLatin1String("FontHeight"), font.height);
    ini.setInt(fonts, prefix + QLatin1String("FontSize"), font.size);
}

// An empty secret would leave packages unreadable; it counts as not set.
void readSecret(const IniFile& ini, const QString& key, QString& target)
{
    // A missing key reads as empty and leaves the target at its default.
    const QString stored = ini.value(security, key);
    if (!stored.isEmpty())
        target = stored;
}

void writeSecret(IniFile& ini, const QString& key, const QString& value, const QString& defaultValue)
{
    // A secret equal to its default is written only when the file already has the key, so a file
    // that never held one does not gain it.
    if (value != defaultValue || ini.contains(security, key))
        ini.setValue(security, key, value);
}

// The settings file as Windows would find it: the exact name first, then one that differs only
// in case. Empty when there is none.
QString existingSettingsFile(const QString& programFolder)
{
    const QString exact = appSettingsPath(programFolder);
    if (QFileInfo::exists(exact))
        return exact;
    const QDir folder(programFolder);
    // Sorted by name, so when several case variants exist the first in that order wins; hidden and
    // system files count too.
    const QStringList entries = folder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& entry : entries) {
        if (QString::compare(entry, fileName, Qt::CaseInsensitive) == 0)
            return folder.filePath(entry);
    }
    return {};
}

QString withoutTrailingSlashes(const QString& path)
{
    // A root folder "/" comes out empty; expandProgramFolder and abbreviateProgramFolder both
    // handle that case.
    QString result = QDir::cleanPath(path);
    while (result.endsWith(u'/'))
        result.chop(1);
    return result;
}

} // namespace

// The two defaults are what a setting keeps when the file has no non-empty value for it, and what
// writeSecret compares against.
QString AppSettings::defaultPackagePassword()
{
    return QStringLiteral("Thistle@Oak4");
}

QString AppSettings::defaultPassPhrase()
{
    return QStringLiteral("QuietHarborLanternsGlowOverMossyStones#BlueKettleHumsSoftlyAtMidnight");
}

void ReadAppSettings(const IniFile& ini, AppSettings& settings, bool withGeometry, const QString& programFolder)
{
    // Without the key the default stays; with no program folder the stored path is used as it is.
    if (ini.contains(general, QStringLiteral("LastFile"))) {
        const QString stored = ini.value(general, QStringLiteral("LastFile"));
        settings.lastFile = programFolder.isEmpty() ? stored : expandProgramFolder(stored, programFolder);
    }
    readInt(ini, general, QStringLiteral("HintHidePause"), settings.hintHidePause);
    // Window and pane sizes and the Syn font are read only when geometry is wanted; otherwise they
    // keep their defaults.
    if (withGeometry) {
        readInt(ini, general, QStringLiteral("Width"), settings.width);
        readInt(ini, general, QStringLiteral("Height"), settings.height);
        readInt(ini, general, QStringLiteral("Top"), settings.top);
        readInt(ini, general, QStringLiteral("Left"), settings.left);
        readInt(ini, general, QStringLiteral("CatTree"), settings.catTree);
        readInt(ini, general, QStringLiteral("CatName"), settings.catName);
        readInt(ini, general, QStringLiteral("CatSize"), settings.catSize);
        readInt(ini, general, QStringLiteral("Calname"), settings.calName);
        readInt(ini, general, QStringLiteral("ConGenWidth"), settings.conGenWidth);
        readInt(ini, general, QStringLiteral("ConGenHeight"), settings.conGenHeight);
    }
    readBool(ini, general, QStringLiteral("DontFocusOut"), settings.dontFocusOut);
    readText(ini, general, QStringLiteral("BackupDir"), settings.backupDir);
    readText(ini, general, QStringLiteral("SortType"), settings.sortType);
    readBool(ini, general, QStringLiteral("STree"), settings.searchTree);
    readBool(ini, general, QStringLiteral("SDoc"), settings.searchDoc);
    readBool(ini, general, QStringLiteral("SContact"), settings.searchContact);
    readBool(ini, general, QStringLiteral("SCalendar"), settings.searchCalendar);
    readBool(ini, general, QStringLiteral("SSyntax"), settings.searchSyntax);
    readBool(ini, general, QStringLiteral("SArchive"), settings.searchArchive);
    readBool(ini, general, QStringLiteral("SSpreadsheet"), settings.searchSpreadsheet);
    readBool(ini, general, QStringLiteral("SCatalog"), settings.searchCatalog);
    readText(ini, general, QStringLiteral("SList"), settings.searchList);
    readBool(ini, general, QStringLiteral("LoadLast"), settings.loadLast);
    readInt(ini, general, QStringLiteral("ImgSize"), settings.imgSize);
    readBool(ini, general, QStringLiteral("AskBeforeDelete"), settings.askBeforeDelete);
    readInt(ini, general, QStringLiteral("CompactOnSave"), settings.compactOnSave);
    readText(ini, general, QStringLiteral("ExportDir"), settings.exportFolder);

    readInt(ini, vst, QStringLiteral("QuickInsertType"), settings.quickInsertType);

    readInt(ini, syntax, QStringLiteral("GlobalDictionary"), settings.globalDictionary);
    readInt(ini, syntax, QStringLiteral("AllItemsCollapsed"), settings.allItemsCollapsed);
    readInt(ini, syntax, QStringLiteral("DefaultHighLight"), settings.defaultHighLight);
    readText(ini, syntax, QStringLiteral("GlobalDictFile"), settings.globalDictFile);

    readText(ini, rich, QStringLiteral("Dictionary"), settings.dictionary);

    // Only a readable positive number replaces the default; 0, negatives and unreadable text are
    // ignored.
    if (const std::optional<int> memberMB = readableInt(ini, limits, memberMBKey); memberMB && *memberMB > 0)
        settings.memberMB = *memberMB;

    readSecret(ini, packagePasswordKey, settings.packagePassword);
    readSecret(ini, passPhraseKey, settings.passPhrase);

    readFont(ini, QStringLiteral("Main"), settings.mainFont);
    readFont(ini, QStringLiteral("High"), settings.highFont);
    if (withGeometry)
        readFont(ini, QStringLiteral("Syn"), settings.synFont);
    // Last: the encoding mode decides how everything read from packages afterwards is taken.
    readInt(ini, fonts, QStringLiteral("Language"), settings.language);
}

void WriteAppSettings(IniFile& ini, const AppSettings& settings, const QString& programFolder)
{
    // Stored relative to the program folder when it lies inside it.
    ini.setValue(general, QStringLiteral("LastFile"), abbreviateProgramFolder(settings.lastFile, programFolder));
    ini.setInt(general, QStringLiteral("HintHidePause"), settings.hintHidePause);
    // Geometry is written every time, including values never read when loading without geometry.
    ini.setInt(general, QStringLiteral("Width"), settings.width);
    ini.setInt(general, QStringLiteral("Height"), settings.height);
    ini.setInt(general, QStringLiteral("Top"), settings.top);
    ini.setInt(general, QStringLiteral("Left"), settings.left);
    ini.setInt(general, QStringLiteral("CatTree"), settings.catTree);
    ini.setInt(general, QStringLiteral("CatName"), settings.catName);
    ini.setInt(general, QStringLiteral("CatSize"), settings.catSize);
    ini.setInt(general, QStringLiteral("Calname"), settings.calName);
    ini.setInt(general, QStringLiteral("ConGenWidth"), settings.conGenWidth);
    ini.setInt(general, QStringLiteral("ConGenHeight"), settings.conGenHeight);
    ini.setBool(general, QStringLiteral("DontFocusOut"), settings.dontFocusOut);
    // Older readers look for it; there is only one text mode here, so it is always 0.
    ini.setInt(general, QStringLiteral("UseUnicode"), 0);
    ini.setValue(general, QStringLiteral("BackupDir"), settings.backupDir);
    ini.setValue(general, QStringLiteral("SortType"), settings.sortType);
    ini.setBool(general, QStringLiteral("STree"), settings.searchTree);
    ini.setBool(general, QStringLiteral("SDoc"), settings.searchDoc);
    ini.setBool(general, QStringLiteral("SContact"), settings.searchContact);
    ini.setBool(general, QStringLiteral("SCalendar"), settings.searchCalendar);
    ini.setBool(general, QStringLiteral("SSyntax"), settings.searchSyntax);
    ini.setBool(general, QStringLiteral("SArchive"), settings.searchArchive);
    ini.setBool(general, QStringLiteral("SSpreadsheet"), settings.searchSpreadsheet);
    ini.setBool(general, QStringLiteral("SCatalog"), settings.searchCatalog);
    ini.setValue(general, QStringLiteral("SList"), settings.searchList);
    ini.setBool(general, QStringLiteral("LoadLast"), settings.loadLast);
    ini.setInt(general, QStringLiteral("ImgSize"), settings.imgSize);
    ini.setBool(general, QStringLiteral("AskBeforeDelete"), settings.askBeforeDelete);
    ini.setInt(general, QStringLiteral("CompactOnSave"), settings.compactOnSave);
    ini.setValue(general, QStringLiteral("ExportDir"), settings.exportFolder);

    ini.setInt(vst, QStringLiteral("QuickInsertType"), settings.quickInsertType);

    ini.setInt(syntax, QStringLiteral("GlobalDictionary"), settings.globalDictionary);
    ini.setInt(syntax, QStringLiteral("AllItemsCollapsed"), settings.allItemsCollapsed);
    ini.setInt(syntax, QStringLiteral("DefaultHighLight"), settings.defaultHighLight);
    ini.setValue(syntax, QStringLiteral("GlobalDictFile"), settings.globalDictFile);

    ini.setValue(rich, QStringLiteral("Dictionary"), settings.dictionary);

    // Before the fonts, so that "Language" stays the last key written.
    if (settings.memberMB != AppSettings::defaultMemberMB || ini.contains(limits, memberMBKey))
        ini.setInt(limits, memberMBKey, settings.memberMB);
    writeSecret(ini, packagePasswordKey, settings.packagePassword, AppSettings::defaultPackagePassword());
    writeSecret(ini, passPhraseKey, settings.passPhrase, AppSettings::defaultPassPhrase());

    writeFont(ini, QStringLiteral("Main"), settings.mainFont);
    writeFont(ini, QStringLiteral("High"), settings.highFont);
    writeFont(ini, QStringLiteral("Syn"), settings.synFont);
    ini.setInt(fonts, QStringLiteral("Language"), settings.language);
}

QString appSettingsPath(const QString& programFolder)
{
    return QDir(programFolder).filePath(fileName);
}

bool appSettingsExist(const QString& programFolder)
{
    return !existingSettingsFile(programFolder).isEmpty();
}

AppSettings loadAppSettings(const QString& programFolder, bool withGeometry)
{
    AppSettings settings;
    const QString path = existingSettingsFile(programFolder);
    // Without a file the defaults are returned unchanged.
    if (path.isEmpty())
        return settings;
    IniFile ini;
    ini.load(path);
    ReadAppSettings(ini, settings, withGeometry, programFolder);
    return settings;
}

bool saveAppSettings(const QString& programFolder, const AppSettings& settings)
{
    IniFile ini;
    const QString existing = existingSettingsFile(programFolder);
    // Writing over a file we could not read would lose what the user put there (the secrets).
    if (!existing.isEmpty() && !ini.load(existing))
        return false;
    WriteAppSettings(ini, settings, programFolder);
    // Also true for secrets kept from the loaded file that WriteAppSettings left alone.
    const bool holdsSecrets = ini.contains(security, packagePasswordKey) || ini.contains(security, passPhraseKey);
    return ini.save(appSettingsPath(programFolder), holdsSecrets ? IniFile::Access::OwnerOnly : IniFile::Access::Kept);
}

QString expandProgramFolder(const QString& storedPath, const QString& programFolder)
{
    // Only "./" and ".\" paths are relative; an absolute path comes back unchanged.
    if (programFolder.isEmpty() || !(storedPath.startsWith(u"./") || storedPath.startsWith(u".\\")))
        return storedPath;
    // Both separators are taken, so ".\sub\x" becomes "sub/x".
    QString rest = storedPath.mid(2);
    rest.replace(u'\\', u'/');
    // Separators right after the prefix ("./\", ".\\sub" in a hand-edited file) add nothing:
    // the path is the one "./" or "./sub" names, and writing it back gives that.
    while (rest.startsWith(u'/'))
        rest.remove(0, 1);
    const QString folder = withoutTrailingSlashes(programFolder);
    if (rest.isEmpty())
        return folder.isEmpty() ? QStringLiteral("/") : folder;
    // "./notes/a.nw" under "/opt/app/" gives "/opt/app/notes/a.nw"; under the root it gives
    // "/notes/a.nw".
    return folder + u'/' + rest;
}

QString findDataFile(const QString& storedPath, const QString& programFolder)
{
    const QString path = expandProgramFolder(storedPath, programFolder);
    if (!path.isEmpty() && QFileInfo(path).isFile())
        return path;
    // An absolute path, or no program folder, leaves no second place to look.
    if (path == storedPath)
        return {};
    // The same relative path is then looked for under the installed data folder.
    const QString installed = expandProgramFolder(storedPath, installedDataFolder());
    return QFileInfo(installed).isFile() ? installed : QString();
}

QString abbreviateProgramFolder(const QString& path, const QString& programFolder)
{
    if (programFolder.isEmpty() || path.isEmpty())
        return path;
    const QString folder = withoutTrailingSlashes(programFolder);
    const QString cleanPath = QDir::cleanPath(path);
    // The letter case of the prefix is ignored.
    if (!cleanPath.startsWith(folder, Qt::CaseInsensitive))
        return path;
    // The match must end at a separator: "/opt/app2/x" under "/opt/app" stays as it is.
    if (cleanPath.size() > folder.size() && cleanPath[folder.size()] != u'/')
        return path;
    // "/opt/app/notes/a.nw" becomes "./notes/a.nw" and the folder itself becomes "./"; under the
    // root "/opt/x" becomes "./opt/x", which expandProgramFolder turns back into "/opt/x".
    QString rest = cleanPath.mid(folder.size());
    while (rest.startsWith(u'/'))
        rest.remove(0, 1);
    return QStringLiteral("./") + rest;
}

} // namespace nw
