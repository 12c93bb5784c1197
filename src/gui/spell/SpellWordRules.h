#pragma once

#include <QString>

namespace nw::gui {

// How the spell checker cuts text into words and which words it never reports.

// A word of a text: its first character and length in UTF-16 units.
struct SpellWord
{
    int start = -1;
    int length = 0;

    bool isValid() const { return start >= 0; }
    int end() const { return start + length; }
};

// The first word that starts at or after `from`; invalid when none follows. A word is a run of
// letters, marks and digits; an apostrophe (' or U+2019) between two letters belongs to it, so
// "don't" is one word while the quotes around 'word' are not part of it.
SpellWord nextSpellWord(const QString& text, int from);

// Where the word that holds `position` starts, or `position` itself when it lies outside a word.
// Checking from the caret begins with the whole word the caret is in.
int spellWordStart(const QString& text, int position);

// Roman numerals as written in numbering: "xiv", "MCMXCIV". Either case, but not mixed.
bool isRomanNumeral(const QString& word);

// Words never reported: words in capitals ("NATO"), words with digits ("A4", "2nd") and Roman
// numerals. Capitals and numerals are names and numbering far more often than mistakes.
bool spellSkipsWord(const QString& word);

} // namespace nw::gui
