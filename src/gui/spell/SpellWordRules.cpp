/*
 * Cuts text into spell-check words over UTF-16, reading surrogate pairs as one code point, and
 * decides which words are never reported. nextSpellWord skips to the first letter, mark or digit,
 * then extends through word characters and through apostrophes that stand between letters.
 * spellWordStart walks the same rule backwards from a position.
 */
#include "gui/spell/SpellWordRules.h"

#include <QRegularExpression>

namespace nw::gui {

namespace {

// The code point at `index` and the number of UTF-16 units it takes.
char32_t codePointAt(const QString& text, int index, int& units)
{
    const QChar c = text.at(index);
    // A lone surrogate, or a high one at the end of the text, is taken as a unit of its own.
    if (c.isHighSurrogate() && index + 1 < text.size() && text.at(index + 1).isLowSurrogate()) {
        units = 2;
        return QChar::surrogateToUcs4(c, text.at(index + 1));
    }
    units = 1;
    return c.unicode();
}

bool isWordCodePoint(char32_t code)
{
    return QChar::isLetterOrNumber(code) || QChar::isMark(code);
}

bool isApostrophe(QChar c)
{
    return c == u'\'' || c == QChar(0x2019);
}

bool isLetterAt(const QString& text, int index)
{
    if (index < 0 || index >= text.size())
        return false;
    // Either half of a surrogate pair: judge the whole code point.
    if (text.at(index).isLowSurrogate() && index > 0)
        --index;
    int units = 0;
    return QChar::isLetter(codePointAt(text, index, units));
}

// Whether the unit at `index` continues a word begun before it.
bool continuesWord(const QString& text, int index, int& units)
{
    if (isWordCodePoint(codePointAt(text, index, units)))
        return true;
    units = 1;
    // An apostrophe needs letters, not digits, on both sides: "90's" is cut into "90" and "s".
    return isApostrophe(text.at(index)) && isLetterAt(text, index - 1) && isLetterAt(text, index + 1);
}

} // namespace

SpellWord nextSpellWord(const QString& text, int from)
{
    const int size = int(text.size());
    int index = qMax(0, from);
    int units = 0;
    while (index < size && !isWordCodePoint(codePointAt(text, index, units)))
        index += units;
    if (index >= size)
        return {};
    const int start = index;
    // For "'word'" the first loop skips the opening quote, and this one stops at the closing
    // quote, which has no letter on its right: start 1, length 4.
    while (index < size && continuesWord(text, index, units))
        index += units;
    return {start, index - start};
}

int spellWordStart(const QString& text, int position)
{
    position = qBound(0, position, int(text.size()));
    int start = position;
    int units = 0;
    // From a caret just after a word, as in "cat dog" at 3, the 't' before it continues the word,
    // so the walk goes back to 0.
    while (start > 0) {
        int previous = start - 1;
        if (text.at(previous).isLowSurrogate() && previous > 0 && text.at(previous - 1).isHighSurrogate())
            --previous;
        if (!continuesWord(text, previous, units))
            break;
        start = previous;
    }
    // An apostrophe cannot begin a word.
    while (start < position && !isWordCodePoint(codePointAt(text, start, units)))
        start += units;
    return start;
}

bool isRomanNumeral(const QString& word)
{
    static const QRegularExpression numeral(QStringLiteral("^M{0,4}(CM|CD|D?C{0,3})(XC|XL|L?X{0,3})(IX|IV|V?I{0,3})$"));
    if (word.isEmpty())
        return false;
    QString upper = word.toUpper();
    // Mixed case such as "Mix" is refused; "mix" and "MIX" go on to the pattern.
    if (word != upper && word != word.toLower())
        return false;
    return numeral.match(upper).hasMatch();
}

bool spellSkipsWord(const QString& word)
{
    bool hasUpper = false;
    bool hasLower = false;
    for (int index = 0; index < word.size();) {
        int units = 0;
        const char32_t code = codePointAt(word, index, units);
        index += units;
        // One digit anywhere is enough: "2nd" is skipped without looking further.
        if (QChar::isNumber(code))
            return true;
        hasUpper = hasUpper || QChar::isUpper(code);
        hasLower = hasLower || QChar::isLower(code);
    }
    // At least one capital and no lower-case letter, as in "NATO" or "A". Words with no cased
    // letter at all fall through to the numeral test.
    if (hasUpper && !hasLower)
        return true;
    return isRomanNumeral(word);
}

} // namespace nw::gui
