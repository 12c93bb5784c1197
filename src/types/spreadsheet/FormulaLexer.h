#pragma once

#include <QStringView>

namespace nw {

struct FormulaToken
{
    enum Kind : unsigned char
    {
        End,
        Number,
        Name,
        Plus,
        Minus,
        Times,
        Divide,
        Power,
        Open,
        Close,
        Mark,      // "!", the error mark
        Bad,       // any other character, or a "." without digits
        BadNumber, // a number written correctly that cannot be converted (out of range, or an "E" without digits)
    };

    Kind kind = End;
    QStringView text;       // the token as written (names are classified by the evaluator)
    long double number = 0; // for Number
};

// Splits a formula (the text after "=") into tokens on demand, so a formula is scanned once
// while it is evaluated. Blanks and control characters before a token are skipped.
class FormulaLexer
{
public:
    explicit FormulaLexer(QStringView text) : text_(text) {}

    FormulaToken next();

private:
    FormulaToken number(qsizetype start);

    QStringView text_;
    qsizetype position_ = 0;
};

} // namespace nw
