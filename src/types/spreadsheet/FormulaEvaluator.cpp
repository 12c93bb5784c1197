/*
 * Evaluates spreadsheet formulas with a table-driven shift-reduce parser that computes values as
 * it reduces, so parsing and evaluation are one pass. Parser::read turns FormulaLexer tokens into
 * symbols, resolving names to numbers; action and gotoState drive a fixed stack of states carrying
 * values; reduceBy applies each grammar rule to its popped entries. FormulaEvaluator::recalculate
 * loads the grid's plain numbers into FormulaValues, then evaluates the formula cells row by row,
 * each seeing the values already set, with the cell names from setCellNames shared by every
 * Parser.
 */
#include "FormulaEvaluator.h"

#include "FormulaLexer.h"
#include "FormulaNumber.h"

#include <QLocale>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

namespace nw {

namespace {

// Laid out by hand as tables; the formatter would put one entry to a line.
// clang-format off
// The token classes the automaton tells apart.
enum class Symbol : unsigned char { Operand, Function, Mod, Plus, Minus, Times, Divide, Power, Open, Close, Mark, End, Bad };

// None marks a name that is no function and a stack entry that holds none; functionNamed gives the
// others.
enum class Function : unsigned char { None, Abs, Atan, Cos, Exp, Ln, Round, Sin, Sqrt, Sqr, Trunc };

// Left-hand sides of the grammar; the goto table is indexed by them.
enum class Nonterminal : unsigned char { E, T, F, G, U, V };

// A MathError action comes only from a Mark token where an operand is expected; Accept and
// MathError leave target unused.
struct Action
{
    enum Type : unsigned char { Shift, Reduce, Accept, SyntaxError, MathError };
    Type type;
    int target; // state to shift to, rule to reduce, or error code
};

constexpr Action shift(int state) { return {Action::Shift, state}; }
constexpr Action reduce(int rule) { return {Action::Reduce, rule}; }
constexpr Action error(int code) { return {Action::SyntaxError, code}; }

// Shifts past this depth fail as TooDeep; each unclosed parenthesis and pending operator keeps
// entries on the stack, so a formula nested about a dozen deep is refused instead of growing.
constexpr int stackCapacity = 15;
// What gotoState gives when it has no entry; reduceBy treats it as a failed reduction.
constexpr int noState = -1;

// Beyond these a result no longer fits the 80-bit exponent range.
constexpr long double maxExponent = 11356.0L;
constexpr long double maxTrigArgument = 9e18L;
constexpr long double maxIntegerArgument = 1e9L;
constexpr long double maxSquareArgument = 1e2466L;
constexpr long double pi = 3.141592653589793238462643383279502884L;

// The states grouped first expect an operand: 0 at the start, 9 after "(", 12 and 13 after binary
// "+" and "-", 14 and 15 after "*" and "/", 16 after "^", 20 after a function's "(", 40 after MOD.
// There only an operand, a function, unary "-" or "(" may follow.
Action action(int state, Symbol symbol)
{
    switch (state) {
    case 0: case 9: case 12: case 13: case 14: case 15: case 16: case 20: case 40:
        switch (symbol) {
        case Symbol::Operand: return shift(10);
        case Symbol::Function: return shift(11);
        case Symbol::Minus: return shift(5);
        case Symbol::Open: return shift(9);
        case Symbol::Mark: return {Action::MathError, 0};
        default: return error(FormulaResult::OperandExpected);
        }
    case 1:
        switch (symbol) {
        case Symbol::End: return {Action::Accept, 0};
        case Symbol::Plus: return shift(12);
        case Symbol::Minus: return shift(13);
        default: return error(FormulaResult::OperatorOrEndExpected);
        }
    case 2: case 21: case 22:
        switch (symbol) {
        case Symbol::Times: return shift(14);
        case Symbol::Divide: return shift(15);
        // States 2, 21 and 22 hold a T alone, after E + or after E -; any symbol but "*" or "/"
        // reduces by rule 3, 1 or 2.
        default: return reduce(state == 2 ? 3 : state == 21 ? 1 : 2);
        }
    case 3:
        // State 3 holds an F; MOD extends it, anything else makes it a T by rule 6.
        return symbol == Symbol::Mod ? shift(40) : reduce(6);
    case 4:
        // State 4 holds a G; "^" starts an exponent that is itself an F, so 2^3^2 groups as
        // 2^(3^2) = 512.
        return symbol == Symbol::Power ? shift(16) : reduce(8);
    // State 5 follows a unary minus, which takes no second minus: "--1" is OperandExpected.
    case 5:
        switch (symbol) {
        case Symbol::Operand: return shift(10);
        case Symbol::Function: return shift(11);
        case Symbol::Open: return shift(9);
        default: return error(FormulaResult::OperandExpected);
        }
    // States with a single reduction reduce on any symbol; a wrong symbol is refused later, in the
    // state the goto leads to.
    case 6: return reduce(10);
    case 8: return reduce(12);
    case 10: return reduce(15);
    // After a function name only "(" is accepted: "SIN 1" is OpenExpected.
    case 11:
        return symbol == Symbol::Open ? shift(20) : error(FormulaResult::OpenExpected);
    case 17: return reduce(9);
    // States 19 and 28 hold an E inside parentheses, plain or a function's; ")" closes it.
    case 19: case 28:
        switch (symbol) {
        case Symbol::Plus: return shift(12);
        case Symbol::Minus: return shift(13);
        case Symbol::Close: return shift(state == 19 ? 27 : 29);
        default: return error(FormulaResult::OperatorOrCloseExpected);
        }
    // MOD binds more tightly than "*" and "/": after T * F or T / F it still extends the F.
    case 23: return symbol == Symbol::Mod ? shift(40) : reduce(4);
    case 24: return symbol == Symbol::Mod ? shift(40) : reduce(5);
    case 25: return reduce(7);
    case 27: return reduce(14);
    case 29: return reduce(16);
    case 80: return reduce(100);
    default: break;
    }
    // No state of the automaton gets here; were one added without its row, the formula reads as
    // unreadable rather than stopping the program.
    Q_ASSERT_X(false, "action", "a state without actions");
    return error(FormulaResult::OperatorOrEndExpected);
}

// pops is the length of the rule's right-hand side; result is the nonterminal it becomes, for the
// goto.
struct Rule
{
    int pops;
    Nonterminal result;
};

// Every rule of the grammar pops at least one entry.
constexpr Rule noRule{0, Nonterminal::E};

// The rules by number: 1 E→E+T, 2 E→E-T, 3 E→T, 4 T→T*F, 5 T→T/F, 6 T→F, 7 F→G^F, 8 F→G, 9 G→-U,
// 10 G→U, 12 U→V, 14 V→(E), 15 V→operand, 16 V→function(E), 100 F→F MOD F.
Rule rule(int number)
{
    switch (number) {
    case 1: case 2: return {3, Nonterminal::E};
    case 3: return {1, Nonterminal::E};
    case 4: case 5: return {3, Nonterminal::T};
    case 6: return {1, Nonterminal::T};
    case 7: case 100: return {3, Nonterminal::F};
    case 8: return {1, Nonterminal::F};
    case 9: return {2, Nonterminal::G};
    case 10: return {1, Nonterminal::G};
    case 12: return {1, Nonterminal::U};
    case 14: return {3, Nonterminal::V};
    case 15: return {1, Nonterminal::V};
    case 16: return {4, Nonterminal::V};
    default: break;
    }
    Q_ASSERT_X(false, "rule", "an action reduces by a rule the grammar does not have");
    return noRule;
}

// The same states that head action's table; the gotos for G, U and V from all of them coincide.
bool isOperandState(int state)
{
    switch (state) {
    case 0: case 9: case 12: case 13: case 14: case 15: case 16: case 20: case 40: return true;
    default: return false;
    }
}

// Where a reduced nonterminal leads from the state uncovered beneath it: in 1+2 the 2 becomes a T
// above state 12, which leads to 21.
int gotoState(int state, Nonterminal nonterminal)
{
    switch (nonterminal) {
    case Nonterminal::E:
        if (state == 0) return 1;
        if (state == 9) return 19;
        if (state == 20) return 28;
        break;
    case Nonterminal::T:
        if (state == 0 || state == 9 || state == 20) return 2;
        if (state == 12) return 21;
        if (state == 13) return 22;
        break;
    case Nonterminal::F:
        if (state == 0 || state == 9 || state == 12 || state == 13 || state == 20) return 3;
        if (state == 14) return 23;
        if (state == 15) return 24;
        if (state == 16) return 25;
        if (state == 40) return 80;
        break;
    case Nonterminal::G:
        if (isOperandState(state)) return 4;
        break;
    case Nonterminal::U:
        if (isOperandState(state)) return 6;
        if (state == 5) return 17;
        break;
    case Nonterminal::V:
        if (isOperandState(state) || state == 5) return 8;
        break;
    }
    Q_ASSERT_X(false, "gotoState", "a reduction into a state without a goto");
    return noState;
}
// clang-format on

bool is(QStringView name, QLatin1StringView word)
{
    // Whole-name, case-insensitive comparison, used for functions, MOD, pi and the aggregates.
    return name.compare(word, Qt::CaseInsensitive) == 0;
}

// No function name is shorter than 2 or longer than 5 letters, so other names skip the
// comparisons.
Function functionNamed(QStringView name)
{
    if (name.size() < 2 || name.size() > 5)
        return Function::None;
    static constexpr std::pair<QLatin1StringView, Function> functions[] = {
        {QLatin1StringView("ABS"), Function::Abs}, {QLatin1StringView("ATAN"), Function::Atan},
        {QLatin1StringView("COS"), Function::Cos}, {QLatin1StringView("EXP"), Function::Exp},
        {QLatin1StringView("LN"), Function::Ln},   {QLatin1StringView("ROUND"), Function::Round},
        {QLatin1StringView("SIN"), Function::Sin}, {QLatin1StringView("SQRT"), Function::Sqrt},
        {QLatin1StringView("SQR"), Function::Sqr}, {QLatin1StringView("TRUNC"), Function::Trunc},
    };
    for (const auto& [word, function] : functions) {
        if (is(name, word))
            return function;
    }
    return Function::None;
}

// Bounds are inclusive; NaN fails both comparisons and counts as out of range.
bool within(long double x, long double low, long double high)
{
    return x >= low && x <= high;
}

// False for a math error.
bool applyFunction(Function function, long double x, long double& result)
{
    switch (function) {
    case Function::Abs:
        result = std::fabs(x);
        return true;
    case Function::Atan:
        result = std::atan(x);
        return true;
    case Function::Cos:
        result = std::cos(x);
        // The result is computed first; the argument's range then decides whether it counts.
        return within(x, -maxTrigArgument, maxTrigArgument);
    case Function::Sin:
        result = std::sin(x);
        return within(x, -maxTrigArgument, maxTrigArgument);
    case Function::Exp:
        if (!within(x, -maxExponent, maxExponent))
            return false;
        result = std::exp(x);
        return true;
    case Function::Ln:
        // Refuses zero, negatives and NaN.
        if (!(x > 0))
            return false;
        result = std::log(x);
        return true;
    case Function::Round:
        // Ties follow the floating-point rounding mode, to even by default, so ROUND(2.5) gives 2;
        // ROUND and TRUNC refuse arguments beyond a billion.
        result = std::nearbyint(x);
        return within(x, -maxIntegerArgument, maxIntegerArgument);
    case Function::Sqrt:
        if (!(x >= 0))
            return false;
        result = std::sqrt(x);
        return true;
    case Function::Sqr:
        result = x * x;
        return within(x, -maxSquareArgument, maxSquareArgument);
    case Function::Trunc:
        result = std::trunc(x);
        return within(x, -maxIntegerArgument, maxIntegerArgument);
    case Function::None:
        break;
    }
    return false;
}

// One stack cell: the parser state, the value of what it stands for (an operand or a reduced
// nonterminal), and the function for a function-name entry.
struct Entry
{
    int state = 0;
    long double value = 0;
    Function function = Function::None;
};

// Used for one evaluation; it keeps references to the values and names, which evaluate passes in
// the same expression that runs it.
class Parser
{
public:
    Parser(QStringView expression, int column, int row, const FormulaValues& values,
           const QHash<QString, CellReference>& names)
        : lexer_(expression), column_(column), row_(row), values_(values), names_(names)
    {
    }

    FormulaResult run();

private:
    // Reads the next token and classifies it; false when the token itself is a syntax error.
    bool read();
    bool resolve(QStringView name, long double& value) const;
    bool aggregate(QStringView name, long double& value) const;
    // The header row and the row-number column are not addressable: they read as 0, as do cells
    // beyond the grid.
    long double cell(CellReference reference) const
    {
        return reference.column > 0 && reference.row > 0 ? values_.value(reference.column, reference.row) : 0.0L;
    }
    // False for a math error (and for a reduction the grammar does not have, which no input reaches).
    bool reduceBy(int ruleNumber);

    FormulaLexer lexer_;
    // The formula's own cell; the aggregates count from it.
    int column_;
    int row_;
    const FormulaValues& values_;
    const QHash<QString, CellReference>& names_;

    std::array<Entry, stackCapacity> stack_;
    // Index of the top entry, not a count: 0 means only the start state.
    int top_ = 0;

    // The lookahead symbol; operand_ and function_ carry its value or function when it has one.
    Symbol symbol_ = Symbol::End;
    long double operand_ = 0;
    Function function_ = Function::None;
};

FormulaResult Parser::run()
{
    stack_[0] = Entry{};
    top_ = 0;
    // The first token is read before the loop; a malformed number here or later ends as BadNumber.
    if (!read())
        return {FormulaResult::SyntaxError, 0, FormulaResult::BadNumber};

    // Trace of 1+2: the 1 shifts to state 10 and rules 15, 12, 10, 8, 6 and 3 lift it to E in
    // state 1; "+" shifts to 12; the 2 climbs to T in 21; End reduces by rule 1 to E = 3 in state
    // 1, which accepts.
    for (;;) {
        const Action next = action(stack_[top_].state, symbol_);
        switch (next.type) {
        case Action::Shift:
            if (top_ + 1 >= stackCapacity)
                return {FormulaResult::SyntaxError, 0, FormulaResult::TooDeep};
            // A shifted entry keeps the operand's value only for an operand; the function travels
            // along so rule 16 knows which to apply.
            stack_[++top_] = Entry{next.target, symbol_ == Symbol::Operand ? operand_ : 0.0L, function_};
            if (!read())
                return {FormulaResult::SyntaxError, 0, FormulaResult::BadNumber};
            break;
        case Action::Reduce:
            // A failed reduction (division by zero, a result out of range) is a math error, not a
            // syntax error.
            if (!reduceBy(next.target))
                return {FormulaResult::MathError, 0, FormulaResult::NoError};
            break;
        case Action::Accept:
            return {FormulaResult::Value, stack_[top_].value, FormulaResult::NoError};
        case Action::SyntaxError:
            return {FormulaResult::SyntaxError, 0, next.target};
        case Action::MathError:
            return {FormulaResult::MathError, 0, FormulaResult::NoError};
        }
    }
}

bool Parser::read()
{
    const FormulaToken token = lexer_.next();
    // Cleared for every token, so no earlier operand or function leaks into the next shifted
    // entry.
    function_ = Function::None;
    operand_ = 0;
    switch (token.kind) {
    case FormulaToken::End:
        symbol_ = Symbol::End;
        break;
    case FormulaToken::Number:
        symbol_ = Symbol::Operand;
        operand_ = token.number;
        break;
    case FormulaToken::Name:
        function_ = functionNamed(token.text);
        // Functions come first, then MOD, then the names resolve knows; a defined cell name
        // spelled like a function is read as the function, and an unknown name becomes Bad.
        if (function_ != Function::None)
            symbol_ = Symbol::Function;
        else if (is(token.text, QLatin1StringView("MOD")))
            symbol_ = Symbol::Mod;
        else
            symbol_ = resolve(token.text, operand_) ? Symbol::Operand : Symbol::Bad;
        break;
    case FormulaToken::Plus:
        symbol_ = Symbol::Plus;
        break;
    case FormulaToken::Minus:
        symbol_ = Symbol::Minus;
        break;
    case FormulaToken::Times:
        symbol_ = Symbol::Times;
        break;
    case FormulaToken::Divide:
        symbol_ = Symbol::Divide;
        break;
    case FormulaToken::Power:
        symbol_ = Symbol::Power;
        break;
    case FormulaToken::Open:
        symbol_ = Symbol::Open;
        break;
    case FormulaToken::Close:
        symbol_ = Symbol::Close;
        break;
    case FormulaToken::Mark:
        symbol_ = Symbol::Mark;
        break;
    case FormulaToken::Bad:
        symbol_ = Symbol::Bad;
        break;
    // Only this case fails the read; run turns it into a BadNumber syntax error.
    case FormulaToken::BadNumber:
        return false;
    }
    return true;
}

// Tried in order: defined cell names, A1 references, column-row references, pi, then the
// aggregates; a defined name wins over a reference spelled the same.
bool Parser::resolve(QStringView name, long double& value) const
{
    if (!names_.isEmpty()) {
        // Names are stored lowercased, so the lookup lowercases too and names match
        // case-insensitively.
        const auto found = names_.constFind(name.toString().toLower());
        if (found != names_.constEnd()) {
            value = cell(*found);
            return true;
        }
    }
    if (const auto reference = parseA1Reference(name)) {
        value = cell(*reference);
        return true;
    }
    if (const auto reference = parseColumnRowReference(name)) {
        value = cell(*reference);
        return true;
    }
    if (is(name, QLatin1StringView("pi"))) {
        value = pi;
        return true;
    }
    return aggregate(name, value);
}

bool Parser::aggregate(QStringView name, long double& value) const
{
    // Six letters: the operation, then the range, as "sumrow" or "AVGcol".
    if (name.size() != 6)
        return false;
    const QStringView kind = name.first(3);
    const QStringView range = name.sliced(3);
    const bool overRow = is(range, QLatin1StringView("row"));
    if (!overRow && !is(range, QLatin1StringView("col")))
        return false;
    enum
    {
        Sum,
        Average,
        Minimum,
        Maximum
    } operation;
    if (is(kind, QLatin1StringView("sum")))
        operation = Sum;
    else if (is(kind, QLatin1StringView("avg")))
        operation = Average;
    else if (is(kind, QLatin1StringView("min")))
        operation = Minimum;
    else if (is(kind, QLatin1StringView("max")))
        operation = Maximum;
    else
        return false;

    // From cell 1 up to the cell just before the formula, in its row or its column.
    const int count = overRow ? column_ - 1 : row_ - 1;
    // Example: a formula in column 4 of row 7 with "sumrow" adds columns 1 to 3 of row 7. A
    // formula in column 1 or row 1 has no cells before it and gets 0 for every operation, the
    // average undivided.
    value = 0;
    for (int i = 1; i <= count; ++i) {
        const long double v = overRow ? values_.value(i, row_) : values_.value(column_, i);
        // Minimum and maximum start from the first cell rather than from 0.
        if (i == 1 && (operation == Minimum || operation == Maximum))
            value = v;
        else if (operation == Minimum)
            value = std::min(value, v);
        else if (operation == Maximum)
            value = std::max(value, v);
        else
            value += v;
    }
    if (operation == Average && count > 0)
        value /= count;
    return true;
}

bool Parser::reduceBy(int ruleNumber)
{
    const Rule shape = rule(ruleNumber);
    // A reduction popping more than the stack holds above the start state is refused.
    if (shape.pops == 0 || shape.pops > top_)
        return false;
    // a is the first popped entry and b the top; in a binary rule the middle entry is the
    // operator, in rule 14 it is the E.
    const Entry* operands = &stack_[top_ - shape.pops + 1];
    const long double a = operands[0].value;
    const long double b = stack_[top_].value;
    long double result = 0;
    switch (ruleNumber) {
    case 1:
        result = a + b;
        break;
    case 2:
        result = a - b;
        break;
    case 3:
    case 6:
    case 8:
    case 10:
    case 12:
    case 15:
        result = b;
        break;
    case 4:
        result = a * b;
        break;
    // Division by zero is a math error.
    case 5:
        if (b == 0)
            return false;
        result = a / b;
        break;
    case 7: {
        // Only a positive base is accepted; the check on b·ln a keeps the result within range:
        // 10^5000 gives about 11513 and fails.
        if (!(a > 0))
            return false;
        const long double exponent = b * std::log(a);
        if (!within(exponent, -maxExponent, maxExponent))
            return false;
        result = std::pow(a, b);
        break;
    }
    case 9:
        result = -b;
        break;
    case 14:
        // Rule 14 pops "(", E, ")": the value is the middle one.
        result = operands[1].value;
        break;
    case 16:
        // Rule 16 pops function, "(", E, ")": the function's entry and the inner value.
        if (!applyFunction(operands[0].function, operands[2].value, result))
            return false;
        break;
    case 100: {
        // Both sides are rounded first and fmod keeps the dividend's sign: 7.6 MOD 3 is 2, -7 MOD
        // 3 is -1; a divisor rounding to 0, as 0.4, is a math error.
        const long double divisor = std::nearbyint(b);
        if (divisor == 0)
            return false;
        result = std::fmod(std::nearbyint(a), divisor);
        break;
    }
    default:
        return false;
    }
    // Any overflow or NaN from the other rules is a math error too.
    if (!std::isfinite(result))
        return false;

    // Pops the rule's entries, then pushes the result in the state the goto gives from the
    // uncovered one.
    top_ -= shape.pops;
    const int state = gotoState(stack_[top_].state, shape.result);
    if (state == noState)
        return false;
    stack_[++top_] = Entry{state, result, Function::None};
    return true;
}

} // namespace

// The system locale's decimal point, used to read the plain numbers in cells.
FormulaEvaluator::FormulaEvaluator() : FormulaEvaluator(QLocale::system().decimalPoint()) {}

FormulaEvaluator::FormulaEvaluator(QString decimalPoint) : decimalPoint_(std::move(decimalPoint)) {}

// Each entry is "name=A1" style; entries without a name before "=", without a valid reference, or
// repeating an earlier name are skipped, so the first definition wins.
void FormulaEvaluator::setCellNames(const QStringList& entries)
{
    names_.clear();
    for (const QString& entry : entries) {
        const qsizetype equals = entry.indexOf(u'=');
        if (equals <= 0)
            continue;
        const QString name = entry.first(equals).trimmed().toLower();
        const auto reference = parseA1Reference(QStringView(entry).sliced(equals + 1).trimmed());
        if (name.isEmpty() || !reference || names_.contains(name))
            continue;
        names_.insert(name, *reference);
    }
}

// The expression comes without its leading "="; a fresh Parser runs each call, so nothing carries
// over between formulas.
FormulaResult FormulaEvaluator::evaluate(QStringView expression, int column, int row, const FormulaValues& values) const
{
    return Parser(expression, column, row, values, names_).run();
}

Recalculation FormulaEvaluator::recalculate(const FormulaGrid& grid, FormulaValues& values,
                                            const KnownFormulaErrors& known)
{
    // Names are taken from the grid each run, so a changed name list applies at once.
    setCellNames(grid.cellNames());
    const int columns = grid.columnCount();
    const int rows = grid.rowCount();
    // Reset first so no result of an earlier run lingers.
    values.reset(columns, rows);

    struct Formula
    {
        int column;
        int row;
        QString text;
    };
    std::vector<Formula> formulas;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            QString text = grid.cellText(column, row);
            if (text.startsWith(u'=')) {
                // Formulas in the header row or the row-number column are neither evaluated nor
                // numbers.
                if (row > 0 && column > 0)
                    formulas.push_back({column, row, std::move(text)});
            } else if (const auto number = parseCellNumber(text, decimalPoint_)) {
                values.setValue(column, row, *number);
            }
        }
    }

    Recalculation outcome;
    // Row by row, left to right: a formula reading a cell whose formula comes later still reads
    // what that cell held after the reset.
    for (const Formula& formula : formulas) {
        const QStringView expression = QStringView(formula.text).sliced(1);
        const FormulaResult result = evaluate(expression, formula.column, formula.row, values);
        // A syntax error whose column, row and text are in known is let through; any other stops
        // the run at the first one, and later formulas keep their reset values.
        if (result.outcome == FormulaResult::SyntaxError &&
            !known.count(std::make_tuple(formula.column, formula.row, formula.text))) {
            outcome.ok = false;
            outcome.errorColumn = formula.column;
            outcome.errorRow = formula.row;
            outcome.errorCode = result.errorCode;
            outcome.message = QStringLiteral("Error in: ") + expression.toString();
            break;
        }
        // Math errors and known syntax errors store 0, so later formulas reading them see 0.
        values.setValue(formula.column, formula.row, result.outcome == FormulaResult::Value ? result.value : 0.0L);
    }
    return outcome;
}

} // namespace nw
