#pragma once

#include <QString>

namespace nw {

class IniFile;

// The application settings of "nwConfig.ini" in the program's folder, with the defaults used
// when a key is missing. Colours are kept as their stored text ("clBlack" or "$00BBGGRR"), and so
// are the folder and dictionary paths: whoever opens them passes them through
// expandProgramFolder. Only lastFile is held as a full path.
struct AppSettings
{
    struct Font
    {
        QString name;
        QString color;
        // Both are kept; the size decides. A file with a height but no size takes the size from
        // the height (at 96 dots per inch), as setting the height first and then the size does.
        int height = -11;
        int size = 9;

        bool operator==(const Font&) const = default;
    };

    // [General]
    QString lastFile;
    int hintHidePause = 10000;
    int width = 640;
    int height = 480;
    int top = 20;
    int left = 20;
    int catTree = 200;
    int catName = 200;
    int catSize = 50;
    int calName = 200;
    int conGenWidth = 229;
    int conGenHeight = 217;
    bool dontFocusOut = true;
    QString backupDir = QStringLiteral(".\\");
    QString sortType = QStringLiteral("A..Z");
    bool searchTree = true;
    bool searchDoc = true;
    bool searchContact = false;
    // The search's boxes for the kinds beyond documents and contacts.
    bool searchCalendar = false;
    bool searchSyntax = false;
    bool searchArchive = false;
    bool searchSpreadsheet = false;
    bool searchCatalog = false;
    QString searchList;
    bool loadLast = false;
    int imgSize = 1;
    // Deleting items asks first unless the user said not to ask again.
    bool askBeforeDelete = true;
    // Whether a save also compacts: the content of deleted items then leaves the file with it.
    enum CompactOnSave
    {
        CompactNever = 0,
        CompactAfterDeletingProtected = 1,
        CompactAfterDeleting = 2,
    };
    int compactOnSave = CompactAfterDeletingProtected;
    // Where the last export went; the next one starts there. Empty: the user's home folder.
    QString exportFolder;
    // [Vst]
    int quickInsertType = 1;
    // [Syntax]
    int globalDictionary = 1;
    int allItemsCollapsed = 1;
    int defaultHighLight = 0;
    QString globalDictFile = QStringLiteral(".\\english.dic");
    // [Rich]
    QString dictionary = QStringLiteral(".\\english.dic");
    // [Fonts]
    Font mainFont{QStringLiteral("MS Sans Serif"), QStringLiteral("clBlack"), -11, 9};
    Font highFont{QStringLiteral("MS Sans Serif"), QStringLiteral("clBlue"), -11, 9};
    Font synFont{QStringLiteral("Courier New"), QStringLiteral("clBlack"), -11, 10};
    int language = 0;

    // [Limits]: the largest package member read into memory, in MB. Written only when it
    // differs from the default or the file already holds it.
    int memberMB = defaultMemberMB;
    static constexpr int defaultMemberMB = 512;

    // [Security]: the secrets of the package format. They are settings so that they can be
    // changed, but they are written back only when the file already held them or the user
    // changed them, and they are never logged or shown. An empty value in the file counts as
    // not set: it would leave every package unreadable.
    QString packagePassword = defaultPackagePassword();
    QString passPhrase = defaultPassPhrase();

    static QString defaultPackagePassword();
    static QString defaultPassPhrase();

    bool operator==(const AppSettings&) const = default;
};

// Reads every key; the geometry keys (window, catalog, calendar and contact layout, the syntax
// font) only when asked for. A missing key, or a number that does not read, keeps what the record
// held. "LastFile" is expanded against the program's folder when one is given (an empty folder
// leaves the stored text as it stands).
void ReadAppSettings(const IniFile& ini, AppSettings& settings, bool withGeometry, const QString& programFolder = {});
// Writes every key, "Language" last; the geometry too, so read it before writing. "LastFile" has
// the program's folder written as "./". The secrets are written only when they differ from the
// defaults or the file already holds them.
void WriteAppSettings(IniFile& ini, const AppSettings& settings, const QString& programFolder);

// Convenience for the program and the tools: nwConfig.ini in the given folder. Reading also
// takes a file whose name differs only in case (copied over from Windows); writing always goes
// to "nwConfig.ini" and keeps the comments and unknown keys of the file it read. A file that is
// there but cannot be read is not overwritten: saveAppSettings says false.
QString appSettingsPath(const QString& programFolder);
// Whether there is a settings file to read: none at the program's first start.
bool appSettingsExist(const QString& programFolder);
AppSettings loadAppSettings(const QString& programFolder, bool withGeometry = true);
bool saveAppSettings(const QString& programFolder, const AppSettings& settings);

// "./" or ".\" at the start of a stored path stands for the program's folder ("\" in the rest
// becomes "/"). Abbreviating matches the folder without regard to case, at the start of the path
// and on a whole folder name only.
QString expandProgramFolder(const QString& storedPath, const QString& programFolder);
// A data file a setting names relative to the program's folder (".\english.dic"): the copy there,
// else the one installed with the program; empty when there is neither. A path elsewhere is
// taken as it stands, when it exists.
QString findDataFile(const QString& storedPath, const QString& programFolder);
QString abbreviateProgramFolder(const QString& path, const QString& programFolder);

} // namespace nw
