/*
 * Turns RTF bytes into tokens one at a time, keeping only a read position into the input. next()
 * skips CR and LF, returns braces as group tokens, passes plain runs to readText and backslash
 * sequences to readControl, which passes control words to readWord. Word names and text runs are
 * views into the input, so the input must outlive the tokens. takeBinary moves the same position
 * past raw bytes, so a caller reading "\binN" has to call it right after that word's token, before
 * calling next() again.
 */
#include "RtfTokenizer.h"

#include <algorithm>
#include <limits>

namespace nw {

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

namespace {

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Longer names are no RTF words; the extra letters are consumed but not kept.
constexpr qsizetype maxWordLength = 32;

} // namespace

// Loops only when a line end was skipped or readControl dropped a broken escape; every other path
// returns one token.
RtfTokenizer::Token RtfTokenizer::next()
{
    const char* data = input_.data();
    const qsizetype size = input_.size();
    for (;;) {
        Token token;
        token.start = pos_;
        // At the end this returns an End token whose start is the input size, however often it is
        // called.
        if (pos_ >= size)
            return token;
        const char c = data[pos_];
        if (c == '{' || c == '}') {
            ++pos_;
            token.type = c == '{' ? Type::GroupStart : Type::GroupEnd;
            return token;
        }
        if (c == '\r' || c == '\n') {
            ++pos_;
            continue;
        }
        if (c != '\\') {
            readText(token);
            return token;
        }
        ++pos_;
        if (readControl(token))
            return token;
    }
}

void RtfTokenizer::readText(Token& token)
{
    const char* data = input_.data();
    const qsizetype size = input_.size();
    // The first byte is already known to be text, so the scan starts after it and stops at the
    // next backslash, brace, CR or LF.
    qsizetype end = pos_ + 1;
    while (end < size) {
        const char d = data[end];
        if (d == '\\' || d == '{' || d == '}' || d == '\r' || d == '\n')
            break;
        ++end;
    }
    token.type = Type::Text;
    token.text = input_.sliced(pos_, end - pos_);
    pos_ = end;
}

bool RtfTokenizer::readControl(Token& token)
{
    const char* data = input_.data();
    const qsizetype size = input_.size();
    if (pos_ >= size)
        return true; // the input ends with the backslash
    const char s = data[pos_];
    if (isLetter(s)) {
        readWord(token);
        return true;
    }
    if (s == '\'') {
        ++pos_;
        // For example "\'e9" gives high 14 and low 9, so the byte is 233. With "\'g1" nothing
        // after the quote is consumed and "g1" is read as text; with "\'4z" the '4' is consumed
        // and 'z' becomes text.
        const int high = pos_ < size ? hexDigitValue(data[pos_]) : -1;
        const int low = pos_ + 1 < size ? hexDigitValue(data[pos_ + 1]) : -1;
        if (high < 0) // a broken escape: drop it, keep what follows
            return false;
        ++pos_;
        if (low < 0)
            return false;
        ++pos_;
        token.type = Type::Hex;
        token.hex = uchar(high * 16 + low);
        return true;
    }
    // Any other character, including a backslash or a brace, is a one-character control symbol.
    ++pos_;
    if (s == '\r' || s == '\n') {
        // A backslash before a line end is a paragraph mark.
        token.type = Type::Word;
        token.word = "par";
        return true;
    }
    token.type = Type::Symbol;
    token.symbol = s;
    return true;
}

void RtfTokenizer::readWord(Token& token)
{
    const char* data = input_.data();
    const qsizetype size = input_.size();
    const qsizetype nameStart = pos_;
    while (pos_ < size && isLetter(data[pos_]))
        ++pos_;
    token.type = Type::Word;
    // A name of 40 letters keeps its first 32, while the position still moves past all 40.
    token.word = input_.sliced(nameStart, std::min(pos_ - nameStart, maxWordLength));
    bool negative = false;
    // A minus counts only when a digit follows, so in "\li-x" the "-x" stays text.
    if (pos_ + 1 < size && data[pos_] == '-' && isDigit(data[pos_ + 1])) {
        negative = true;
        ++pos_;
    }
    if (pos_ < size && isDigit(data[pos_])) {
        token.hasParam = true;
        qint64 value = 0;
        while (pos_ < size && isDigit(data[pos_])) {
            // Accumulation stops once the value passes the int maximum, so the qint64 never
            // overflows; the clamp below then caps it, and a negative value bottoms out at minus
            // the int maximum.
            if (value <= std::numeric_limits<int>::max())
                value = value * 10 + (data[pos_] - '0');
            ++pos_;
        }
        value = std::min<qint64>(value, std::numeric_limits<int>::max());
        token.param = int(negative ? -value : value);
    }
    // A single space ends the word and is consumed; any other byte stays for the next token.
    if (pos_ < size && data[pos_] == ' ')
        ++pos_;
}

QByteArrayView RtfTokenizer::takeBinary(qint64 count)
{
    const qint64 available = input_.size() - pos_;
    // A negative count gives an empty view, and a count past the end gives the rest of the input.
    const qsizetype length = qsizetype(std::clamp<qint64>(count, 0, available));
    const QByteArrayView bytes = input_.sliced(pos_, length);
    pos_ += length;
    return bytes;
}

} // namespace nw
