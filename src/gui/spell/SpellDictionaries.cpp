/*
 * Finds the installed Hunspell dictionaries and names them for the language list. folders() gives
 * the search path, find() walks it and keeps each code that has a readable .aff beside its .dic,
 * with the first folder winning, and sorts by the name displayName() builds from the code.
 * defaultIndex() then picks the entry to preselect. The folder override is process-wide state that
 * setFolderOverride() writes and folders() reads.
 */
#include "gui/spell/SpellDictionaries.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace nw::gui {

namespace {

QString& folderOverride()
{
    // A function-local static, built on the first call, so the override exists before any other
    // static could need it; the whole process shares one value.
    static QString folder;
    return folder;
}

} // namespace

QStringList SpellDictionaries::folders()
{
    if (!folderOverride().isEmpty())
        return {folderOverride()};
    QStringList result;
    // Hunspell's own tools honour DICPATH; a user who keeps dictionaries elsewhere has set it.
    const QString dicPath = qEnvironmentVariable("DICPATH");
    // DICPATH is colon-separated like PATH; its folders come before the fixed ones, and empty
    // pieces such as the one in "a::b" are dropped.
    if (!dicPath.isEmpty())
        result += dicPath.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    result << QDir::homePath() + QStringLiteral("/.local/share/hunspell") << QStringLiteral("/usr/local/share/hunspell")
           << QStringLiteral("/usr/share/hunspell") << QStringLiteral("/usr/share/myspell/dicts")
           << QStringLiteral("/usr/share/myspell");
    return result;
}

void SpellDictionaries::setFolderOverride(const QString& folder)
{
    folderOverride() = folder;
}

QList<SpellDictionary> SpellDictionaries::installed()
{
    return find(folders());
}

QList<SpellDictionary> SpellDictionaries::find(const QStringList& folders)
{
    QList<SpellDictionary> result;
    QSet<QString> seen;
    // Folders are walked in the given order, and each folder's files by name, so with "seen" a
    // code present in two folders is taken from the earlier folder only.
    for (const QString& folder : folders) {
        const QDir dir(folder);
        const QFileInfoList files =
            dir.entryInfoList({QStringLiteral("*.dic")}, QDir::Files | QDir::Readable, QDir::Name);
        for (const QFileInfo& file : files) {
            // completeBaseName drops only the last suffix: "en_GB.dic" gives "en_GB".
            const QString code = file.completeBaseName();
            // Hyphenation patterns share the extension but are no word lists.
            if (code.startsWith(QLatin1String("hyph_")) || seen.contains(code))
                continue;
            const QFileInfo aff(dir.filePath(code + QStringLiteral(".aff")));
            // A word list whose affix file is missing or unreadable is skipped before its code is
            // marked seen, so a later folder can still supply that code.
            if (!aff.isFile() || !aff.isReadable())
                continue;
            seen.insert(code);
            result.append({code, displayName(code), aff.absoluteFilePath(), file.absoluteFilePath()});
        }
    }
    // Ties in display name fall back to the code, so the order is fixed.
    std::sort(result.begin(), result.end(), [](const SpellDictionary& a, const SpellDictionary& b) {
        const int order = QString::localeAwareCompare(a.name, b.name);
        return order != 0 ? order < 0 : a.code < b.code;
    });
    return result;
}

int SpellDictionaries::defaultIndex(const QList<SpellDictionary>& dictionaries)
{
    if (dictionaries.isEmpty())
        return -1;
    const auto indexOf = [&](auto&& matches) {
        const auto found = std::find_if(dictionaries.begin(), dictionaries.end(), matches);
        return found == dictionaries.end() ? -1 : int(found - dictionaries.begin());
    };
    const QString preferred = QString::fromLatin1(defaultCode);
    const QString own = QLocale::system().name();
    const QString ownLanguage = own.section(QLatin1Char('_'), 0, 0);
    // Exact codes first: "en_GB", then the system locale's name, such as "de_DE".
    for (const QString& code : {preferred, own}) {
        const int index = indexOf([&](const SpellDictionary& d) { return d.code == code; });
        if (index >= 0)
            return index;
    }
    // Then the first entry of the same language in list order: on a "de_DE" system, "de", "de_AT"
    // or "de_CH_frami".
    const int index = indexOf([&](const SpellDictionary& d) {
        return d.code == ownLanguage || d.code.startsWith(ownLanguage + QLatin1Char('_'));
    });
    // When nothing matches, the first entry is used; in a list from find() that is the first by
    // display name.
    return index >= 0 ? index : 0;
}

QString SpellDictionaries::displayName(const QString& code)
{
    // "de_DE_frami", "ca_ES-valencia", "sr-Latn": language, then an optional two-letter country,
    // then whatever variant remains.
    const QStringList parts = code.split(QRegularExpression(QStringLiteral("[_-]")), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return code;
    const QString language = parts.at(0);
    QString territory;
    int variantFrom = 1;
    // A second part counts as a country only when it has two characters, all upper case. "DE" in
    // "de_DE_frami" does; "Latn" in "sr-Latn" does not and stays in the variant.
    if (parts.size() > 1 && parts.at(1).size() == 2 && parts.at(1) == parts.at(1).toUpper()) {
        territory = parts.at(1);
        variantFrom = 2;
    }
    const QLocale locale(territory.isEmpty() ? language : language + QLatin1Char('_') + territory);
    // A language QLocale does not know yields the C locale. A code that maps back to a different
    // language code also keeps the raw code, so no wrong name is shown.
    if (locale.language() == QLocale::C || QLocale::languageToCode(locale.language()) != language)
        return code;
    QString name = QLocale::languageToString(locale.language());
    if (!territory.isEmpty()) {
        // A country the locale did not take up, because it fell back to another territory, is
        // shown as its bare code.
        if (QLocale::territoryToCode(locale.territory()) == territory)
            name += QStringLiteral(", ") + QLocale::territoryToString(locale.territory());
        else
            name += QStringLiteral(", ") + territory;
    }
    // Parts left after the language and country form the variant: "de_DE_frami" becomes "German,
    // Germany (frami)".
    const QStringList variant = parts.mid(variantFrom);
    if (!variant.isEmpty())
        name += QStringLiteral(" (") + variant.join(QLatin1Char(' ')) + QLatin1Char(')');
    return name;
}

QString SpellDictionaries::downloadMessage()
{
    // The page holds every language; on Debian the same dictionaries come as packages, which is
    // the easier way, so the message names them too.
    return QStringLiteral("Please download the dictionary from ") + QString::fromLatin1(downloadPage) +
           QStringLiteral(" (on Debian, install a hunspell package for the language instead, for example "
                          "hunspell-en-gb or hunspell-en-us)");
}

} // namespace nw::gui
