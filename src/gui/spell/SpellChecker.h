#pragma once

#include "gui/spell/SpellDictionaries.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

class Hunspell;

namespace nw::gui {

// The document editor's checker: one Hunspell dictionary, the user's own word list and the words
// ignored for as long as the checker lives.
//
// The user word list is a UTF-8 file of one word per line, "userwords.dic" in the program's
// folder unless set otherwise. Its words are accepted and offered as suggestions in every
// language. The dictionary and the list are read on first use, so making a checker is cheap.
class SpellChecker
{
public:
    static constexpr const char* userWordsFileName = "userwords.dic";

    SpellChecker();
    ~SpellChecker();
    SpellChecker(const SpellChecker&) = delete;
    SpellChecker& operator=(const SpellChecker&) = delete;

    // Chooses the dictionary; it is read when first needed. The same dictionary again keeps the
    // loaded one.
    void setDictionary(const SpellDictionary& dictionary);
    const SpellDictionary& dictionary() const { return dictionary_; }
    // Reads the dictionary now when it is not loaded yet; false when it cannot be read.
    bool load();

    // The user word list's file; empty until set means the program's folder's "userwords.dic".
    void setUserWordsFile(const QString& path);
    QString userWordsFile() const;
    QStringList userWords() const { return userWords_; }

    // True for words the dictionary knows, the user's words, ignored words and the words the
    // checker never reports (capitals, digits, Roman numerals). Without a dictionary every word
    // passes, so nothing is reported that could not be offered a correction.
    bool spell(const QString& word);
    // Corrections, the best first; the user's words are among the candidates.
    QStringList suggest(const QString& word);

    // Adds the word to the user word list and saves the list (the whole file is replaced at once,
    // so a failed write leaves the old list). The word counts as correct from now on even when
    // saving failed; false tells that it did.
    bool addWord(const QString& word);
    // Accepts the word until the checker is destroyed.
    void ignoreWord(const QString& word);

private:
    void loadUserWords();
    std::string encode(const QString& word, bool* ok = nullptr) const;
    QString decode(const std::string& bytes) const;

    SpellDictionary dictionary_;
    std::unique_ptr<Hunspell> engine_;
    QByteArray encoding_; // the dictionary's, from its "SET" line; UTF-8 when it has none
    QString userWordsFile_;
    QStringList userWords_;
    bool userWordsLoaded_ = false;
    // A list that exists but could not be read is never overwritten; added words then last only
    // as long as the checker.
    bool userWordsWritable_ = true;
    QSet<QString> ignored_;
};

} // namespace nw::gui
