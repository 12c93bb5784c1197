/*
 * Turns a formula into tokens on request. next() skips blanks, hands digits and a leading "." to
 * number(), reads a name as a letter followed by letters, digits and underscores, and maps any
 * other character to an operator kind or Bad. number() gathers digits with at most one ".", then
 * an optional exponent, and converts that ASCII copy with parseDotNumber. Each token's text is a
 * view into the lexer's text, so that text must outlive the tokens.
 */
#include "FormulaLexer.h"

#include "FormulaNumber.h"

#include <string>

namespace nw {

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// An exponent takes at most this many digits; a further digit starts the next token.
constexpr int maxExponentDigits = 4;

} // namespace

FormulaToken FormulaLexer::next()
{
    const qsizetype n = text_.size();
    // Every code unit up to the space counts as a blank, control characters included.
    while (position_ < n && text_[position_].unicode() <= u' ')
        ++position_;
    if (position_ >= n)
        return {FormulaToken::End, {}, 0};

    const qsizetype start = position_;
    const QChar c = text_[position_];
    if (isDigit(c) || c == u'.')
        return number(start);
    // Because digits continue a name, "B12" is a single Name token.
    if (isLetter(c)) {
        ++position_;
        while (position_ < n && (isLetter(text_[position_]) || isDigit(text_[position_]) || text_[position_] == u'_'))
            ++position_;
        return {FormulaToken::Name, text_.sliced(start, position_ - start), 0};
    }

    // Each remaining character, known or not, becomes a one-character token.
    ++position_;
    FormulaToken::Kind kind = FormulaToken::Bad;
    switch (c.unicode()) {
    case u'+':
        kind = FormulaToken::Plus;
        break;
    case u'-':
        kind = FormulaToken::Minus;
        break;
    case u'*':
        kind = FormulaToken::Times;
        break;
    case u'/':
        kind = FormulaToken::Divide;
        break;
    case u'^':
        kind = FormulaToken::Power;
        break;
    case u'(':
        kind = FormulaToken::Open;
        break;
    case u')':
        kind = FormulaToken::Close;
        break;
    case u'!':
        kind = FormulaToken::Mark;
        break;
    default:
        break;
    }
    return {kind, text_.sliced(start, 1), 0};
}

FormulaToken FormulaLexer::number(qsizetype start)
{
    const qsizetype n = text_.size();
    std::string ascii;
    int digits = 0;
    bool point = false;
    // A second "." ends the number: "1.2.3" gives 1.2 and leaves ".3" as the next token.
    while (position_ < n) {
        const QChar c = text_[position_];
        if (isDigit(c)) {
            ++digits;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            break;
        }
        ascii.push_back(static_cast<char>(c.unicode()));
        ++position_;
    }
    // A "." with no digits is Bad, not BadNumber.
    if (digits == 0)
        return {FormulaToken::Bad, text_.sliced(start, position_ - start), 0};

    bool convertible = true;
    if (position_ < n && (text_[position_] == u'e' || text_[position_] == u'E')) {
        ascii.push_back('e');
        ++position_;
        if (position_ < n && (text_[position_] == u'+' || text_[position_] == u'-')) {
            ascii.push_back(static_cast<char>(text_[position_].unicode()));
            ++position_;
        }
        int exponentDigits = 0;
        // With the cap, "1e12345" ends after "1e1234" and the "5" starts a new token.
        while (position_ < n && exponentDigits < maxExponentDigits && isDigit(text_[position_])) {
            ascii.push_back(static_cast<char>(text_[position_].unicode()));
            ++position_;
            ++exponentDigits;
        }
        convertible = exponentDigits > 0;
    }

    const QStringView written = text_.sliced(start, position_ - start);
    // A value out of range also fails in parseDotNumber and so becomes BadNumber.
    if (convertible) {
        if (const auto value = parseDotNumber(ascii.data(), ascii.data() + ascii.size()))
            return {FormulaToken::Number, written, *value};
    }
    return {FormulaToken::BadNumber, written, 0};
}

} // namespace nw
