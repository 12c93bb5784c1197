#pragma once

#include <QByteArrayView>

namespace nw {

// The value of a hexadecimal digit, or -1 for any other character.
int hexDigitValue(char c);

// Splits RTF bytes into groups, control words, control symbols, "\'hh" bytes and text runs in one
// pass. It never fails: whatever the input holds, each call moves forward, and the end of the input
// is the End token.
class RtfTokenizer
{
public:
    enum class Type
    {
        End,
        GroupStart,
        GroupEnd,
        Word,
        Symbol,
        Hex,
        Text
    };

    struct Token
    {
        Type type = Type::End;
        QByteArrayView word; // the control word's letters (Word)
        int param = 0;       // its numeric parameter, clamped to the int range (Word)
        bool hasParam = false;
        char symbol = 0;     // the control symbol's character (Symbol)
        uchar hex = 0;       // the byte of "\'hh" (Hex)
        QByteArrayView text; // a run of text bytes without CR and LF (Text)
        qsizetype start = 0; // offset of the token in the input
    };

    explicit RtfTokenizer(QByteArrayView input) : input_(input) {}

    Token next();
    // The next count raw bytes (for "\binN"), bounded by what is left of the input.
    QByteArrayView takeBinary(qint64 count);
    qsizetype position() const { return pos_; }

private:
    void readText(Token& token);
    // After a backslash: a control word, a hex escape or a control symbol. False when it was a
    // broken escape, dropped, and reading goes on after it.
    bool readControl(Token& token);
    void readWord(Token& token);

    QByteArrayView input_;
    qsizetype pos_ = 0;
};

} // namespace nw
