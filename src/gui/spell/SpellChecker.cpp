/*
 * Wraps a Hunspell engine that is created lazily by load() from the current dictionary's .aff and
 * .dic files. Words cross between QString and the dictionary's own encoding through encode() and
 * decode(). The user word list file is read once and kept in userWords_, and each of its words is
 * also added to the engine when it loads. Words ignored in the session are kept only in ignored_.
 * setDictionary() and setUserWordsFile() drop the engine, so the next load() rebuilds it with the
 * new settings.
 */
#include "gui/spell/SpellChecker.h"

#include "gui/spell/SpellWordRules.h"
#include "store/DurableFile.h"
#include "store/ProgramPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

#include <hunspell.hxx>

namespace nw::gui {

namespace {

// Hunspell's names for 8-bit code pages are not always the ones ICU knows.
QByteArray converterName(QByteArray encoding)
{
    // "ISO8859-1" becomes "ISO-8859-1", and "MICROSOFT-CP1251" becomes "windows-1251". The prefix
    // test ignores case, but the suffix keeps the original text. An empty name means UTF-8.
    encoding = encoding.trimmed();
    if (encoding.isEmpty())
        return QByteArrayLiteral("UTF-8");
    const QByteArray upper = encoding.toUpper();
    if (upper.startsWith("ISO8859-"))
        return "ISO-8859-" + encoding.mid(8);
    if (upper.startsWith("MICROSOFT-CP"))
        return "windows-" + encoding.mid(12);
    return encoding;
}

// Words of one line per word; blank lines and surrounding blanks are dropped.
QStringList parseWordList(const QByteArray& bytes)
{
    QStringList words;
    // trimmed() also drops the '\r' of CRLF lines. A duplicate keeps only its first position.
    const QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const QString word = line.trimmed();
        if (!word.isEmpty() && !words.contains(word))
            words.append(word);
    }
    return words;
}

} // namespace

SpellChecker::SpellChecker() = default;

SpellChecker::~SpellChecker() = default;

void SpellChecker::setDictionary(const SpellDictionary& dictionary)
{
    // The same dictionary keeps the loaded engine. User words and ignored words are kept either
    // way.
    if (dictionary == dictionary_)
        return;
    dictionary_ = dictionary;
    engine_.reset();
}

bool SpellChecker::load()
{
    if (engine_)
        return true;
    // Gives true at once when an engine already exists, and false when the dictionary is invalid
    // or a file is missing or unreadable.
    if (!dictionary_.isValid())
        return false;
    const QFileInfo aff(dictionary_.affPath);
    const QFileInfo dic(dictionary_.dicPath);
    // Hunspell reports unreadable files on stderr and carries on with an empty dictionary.
    if (!aff.isFile() || !aff.isReadable() || !dic.isFile() || !dic.isReadable())
        return false;
    engine_ = std::make_unique<Hunspell>(QFile::encodeName(dictionary_.affPath).constData(),
                                         QFile::encodeName(dictionary_.dicPath).constData());
    encoding_ = converterName(QByteArray::fromStdString(engine_->get_dict_encoding()));
    // When Qt has no converter for the dictionary's encoding, UTF-8 is used instead.
    if (!QStringEncoder(encoding_.constData()).isValid())
        encoding_ = QByteArrayLiteral("UTF-8");
    // After a change of word list file, userWordsLoaded_ is false again, so the new file is read
    // here.
    loadUserWords();
    for (const QString& word : std::as_const(userWords_))
        engine_->add(encode(word));
    return true;
}

void SpellChecker::setUserWordsFile(const QString& path)
{
    // Resets writability, so a new file gets its own chance to be written.
    if (path == userWordsFile_)
        return;
    userWordsFile_ = path;
    userWords_.clear();
    userWordsLoaded_ = false;
    userWordsWritable_ = true;
    // The words of the old list are in the engine; read the dictionary again with the new list.
    engine_.reset();
}

QString SpellChecker::userWordsFile() const
{
    // An empty path means the default file name in the program folder.
    if (!userWordsFile_.isEmpty())
        return userWordsFile_;
    return QDir(programFolder()).filePath(QString::fromLatin1(userWordsFileName));
}

void SpellChecker::loadUserWords()
{
    if (userWordsLoaded_)
        return;
    userWordsLoaded_ = true;
    QFile file(userWordsFile());
    // A missing file leaves the list empty but writable, so addWord() creates it.
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        // A file that exists but cannot be read is marked not writable, so addWord() does not
        // overwrite words it never read.
        userWordsWritable_ = false;
        return;
    }
    const QStringList words = parseWordList(file.readAll());
    for (const QString& word : words) {
        if (!userWords_.contains(word))
            userWords_.append(word);
    }
}

bool SpellChecker::spell(const QString& word)
{
    // These checks run before load(), so skipped, ignored and user words are accepted even without
    // a dictionary.
    if (word.isEmpty() || spellSkipsWord(word) || ignored_.contains(word) || userWords_.contains(word))
        return true;
    // Without a usable dictionary every word counts as correct, so nothing is reported.
    if (!load())
        return true;
    bool encoded = true;
    const std::string bytes = encode(word, &encoded);
    // A word the dictionary's code page cannot hold is not one of its words.
    return encoded && engine_->spell(bytes);
}

QStringList SpellChecker::suggest(const QString& word)
{
    if (word.isEmpty() || !load())
        return {};
    bool encoded = true;
    const std::string bytes = encode(word, &encoded);
    // A word the code page cannot hold gets no suggestions.
    if (!encoded)
        return {};
    QStringList result;
    for (const std::string& suggestion : engine_->suggest(bytes)) {
        const QString text = decode(suggestion);
        // Suggestions are decoded, and empty ones and duplicates are dropped.
        if (!text.isEmpty() && !result.contains(text))
            result.append(text);
    }
    return result;
}

bool SpellChecker::addWord(const QString& word)
{
    const QString trimmed = word.trimmed();
    if (trimmed.isEmpty())
        return true;
    // A failed load still records the word in userWords_, so spell() accepts it.
    load();
    // Reading the existing file first keeps its words in the rewrite below.
    loadUserWords();
    if (userWords_.contains(trimmed))
        return true;
    userWords_.append(trimmed);
    if (engine_)
        engine_->add(encode(trimmed));
    if (!userWordsWritable_)
        return false;

    // The whole list is written again, one UTF-8 word per line. An empty result from
    // writeWholeFile counts as success.
    QByteArray bytes;
    for (const QString& each : std::as_const(userWords_))
        bytes += each.toUtf8() + '\n';
    return DurableFile::writeWholeFile(userWordsFile(), bytes).isEmpty();
}

void SpellChecker::ignoreWord(const QString& word)
{
    // Ignored words are never saved; they last as long as this object.
    if (!word.isEmpty())
        ignored_.insert(word);
}

// Each call builds a fresh encoder, so no state carries over from one word to the next.
std::string SpellChecker::encode(const QString& word, bool* ok) const
{
    QStringEncoder encoder(encoding_.isEmpty() ? "UTF-8" : encoding_.constData());
    const QByteArray bytes = encoder.encode(word);
    // Code-page encoders put a substitute in place of a character they cannot hold, without
    // always flagging it: only a word that comes back unchanged was encoded.
    if (ok)
        *ok = !encoder.hasError() && decode(bytes.toStdString()) == word;
    return bytes.toStdString();
}

QString SpellChecker::decode(const std::string& bytes) const
{
    // Uses the same UTF-8 fallback as encode(), so the two always use the same encoding.
    QStringDecoder decoder(encoding_.isEmpty() ? "UTF-8" : encoding_.constData());
    return decoder.decode(QByteArray::fromStdString(bytes));
}

} // namespace nw::gui
