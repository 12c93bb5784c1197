#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace nw::gui {

// One installed Hunspell dictionary: a "<code>.dic" word list with its "<code>.aff" beside it.
struct SpellDictionary
{
    QString code; // "en_GB", the file name without extension
    QString name; // "English, United Kingdom"
    QString affPath;
    QString dicPath;

    bool isValid() const { return !dicPath.isEmpty(); }
    friend bool operator==(const SpellDictionary&, const SpellDictionary&) = default;
};

// The dictionaries the system has installed, for the language list of the document editor.
class SpellDictionaries
{
public:
    static constexpr const char* defaultCode = "en_GB";
    // Named in the message shown when no dictionary is installed: LibreOffice's dictionaries, which
    // are Hunspell's.
    static constexpr const char* downloadPage = "https://extensions.libreoffice.org/?Tags%5B%5D=50";

    // The folders searched, in order: the override when one is set, else $DICPATH and the system's
    // dictionary folders. A code found twice is taken from the first folder.
    static QStringList folders();
    // Tests list their own folder only; an empty string returns to the system's folders.
    static void setFolderOverride(const QString& folder);

    // Sorted by display name.
    static QList<SpellDictionary> installed();
    static QList<SpellDictionary> find(const QStringList& folders);

    // The entry to choose first: British English when present, else the user's own language and
    // country, else the same language, else the first; -1 for an empty list.
    static int defaultIndex(const QList<SpellDictionary>& dictionaries);

    // "English, United Kingdom" for "en_GB", "German" for "de"; a variant such as "de_DE_frami" or
    // "ca_ES-valencia" is named in brackets. A code no locale matches stays as it is.
    static QString displayName(const QString& code);

    // "Please download the dictionary from " and the address, then the Debian packages that bring
    // the same dictionaries.
    static QString downloadMessage();
};

} // namespace nw::gui
