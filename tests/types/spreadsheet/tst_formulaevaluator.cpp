/*
 * Tests FormulaEvaluator together with the number parsing, number formatting and A1 reference
 * helpers it uses. SheetGrid is a FormulaGrid over a flat row-major vector of cell texts.
 * recalculate reads that grid and writes numbers into a FormulaValues, while evaluate works on one
 * formula against values already given. The slots pin operator precedence, error codes and
 * outcomes, and the order in which recalculation fills cells: earlier formulas are final, later
 * ones still read 0. A syntax error stops recalculation, while a math error only zeroes its own
 * cell. Cell texts use the user's decimal separator; formulas always use ".".
 */
#include "types/spreadsheet/FormulaEvaluator.h"
#include "types/spreadsheet/FormulaNumber.h"
#include "types/spreadsheet/FormulaReference.h"

#include <QtTest>

#include <cmath>

using namespace nw;

namespace {

// A sheet given by its cells in A1 form; everything else is empty.
class SheetGrid : public FormulaGrid
{
public:
    // texts_ starts with columns * rows empty texts, and each listed cell is placed through set,
    // so a reference outside the grid trips the assertion.
    SheetGrid(int columns, int rows, std::initializer_list<std::pair<const char*, const char*>> cells)
        : columns_(columns), rows_(rows), texts_(static_cast<std::size_t>(columns * rows))
    {
        for (const auto& [reference, text] : cells)
            set(QString::fromLatin1(reference), QString::fromUtf8(text));
    }

    void set(const QString& reference, const QString& text)
    {
        const auto cell = parseA1Reference(reference);
        // parseA1Reference numbers column A and row 1 from 1, as the names test's values show.
        // Index 0 is left to the header row and the row-number column, so "A1" lands at column 1,
        // row 1.
        Q_ASSERT(cell && cell->column < columns_ && cell->row < rows_);
        setAt(cell->column, cell->row, text);
    }
    // setAt writes by raw index, which headerFormulasAreNotEvaluated uses to reach row 0 and
    // column 0.
    void setAt(int column, int row, const QString& text) { texts_[index(column, row)] = text; }

    int columnCount() const override { return columns_; }
    int rowCount() const override { return rows_; }
    QString cellText(int column, int row) const override { return texts_[index(column, row)]; }
    // Returns the public names list as it stands; the tests here leave it empty.
    QStringList cellNames() const override { return names; }

    QStringList names;

private:
    // Row-major indexing: in a 7-wide grid, column 2 of row 1 is index 1 * 7 + 2 = 9.
    std::size_t index(int column, int row) const { return static_cast<std::size_t>(row * columns_ + column); }

    int columns_;
    int rows_;
    std::vector<QString> texts_;
};

long double valueAt(const FormulaValues& values, const char* reference)
{
    const auto cell = parseA1Reference(QString::fromLatin1(reference));
    // The reference is dereferenced without a check, so callers pass only valid A1 names.
    return values.value(cell->column, cell->row);
}

bool near(long double actual, long double expected)
{
    // A relative tolerance of 1e-15, with 1 as the floor of the scale: an expected 3 allows 3e-15,
    // and an expected 0.002 still allows 1e-15.
    return std::fabs(actual - expected) <= 1e-15L * std::max(1.0L, std::fabs(expected));
}

// Given in long double precision so that 4*atan(1) and PI can be compared within near's tolerance.
constexpr long double pi = 3.141592653589793238462643383279502884L;

} // namespace

// Registers the enum as a metatype so it can serve as a QTest column.
Q_DECLARE_METATYPE(FormulaResult::Outcome)

class TestFormulaEvaluator : public QObject
{
    Q_OBJECT

private slots:
    void formulas_data();
    void formulas();
    void names_data();
    void names();
    void aggregates_data();
    void aggregates();
    void laterFormulasReadAsZero();
    void syntaxErrorStopsRecalculation();
    void mathErrorLetsRecalculationGoOn();
    void cellNumbersUseDecimalSeparator();
    void headerFormulasAreNotEvaluated();
    void parseCellNumber_data();
    void parseCellNumber();
    void formatValue_data();
    void formatValue();
    void formatGeneralValue_data();
    void formatGeneralValue();
    void columnNames_data();
    void columnNames();
};

void TestFormulaEvaluator::formulas_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<FormulaResult::Outcome>("outcome");
    QTest::addColumn<double>("expected");
    QTest::addColumn<int>("errorCode");

    // Value rows expect error code 0. Math rows expect value 0 and code 0. Syntax rows give the
    // code they expect, also with value 0.
    const auto value = [](const char* name, const char* formula, double expected) {
        QTest::newRow(name) << QString::fromLatin1(formula) << FormulaResult::Value << expected << 0;
    };
    const auto math = [](const char* name, const char* formula) {
        QTest::newRow(name) << QString::fromLatin1(formula) << FormulaResult::MathError << 0.0 << 0;
    };
    const auto syntax = [](const char* name, const char* formula, int code) {
        QTest::newRow(name) << QString::fromLatin1(formula) << FormulaResult::SyntaxError << 0.0 << code;
    };

    // Precedence and associativity.
    value("product before sum", "2+3*4", 14);
    // Parentheses override precedence: (2+3)*4 is 20, where the row above, without them, gives 14.
    value("parentheses", "(2+3)*4", 20);
    // Power groups right to left: 2^3^2 is 2^9 = 512, not 8^2 = 64.
    value("power right to left", "2^3^2", 512);
    value("subtraction left to right", "10 - 4 - 3", 3);
    value("division left to right", "48 / 4 / 2", 6);
    // MOD binds tighter than * and / but looser than ^. So 6 * 7 MOD 4 is 6 * 3 = 18, 36 / 7 MOD 4
    // is 36 / 3 = 12, and 2 MOD 3^2 is 2 MOD 9 = 2.
    value("MOD before product", "7 MOD 4 * 2", 6);
    value("MOD after product", "6 * 7 MOD 4", 18);
    value("MOD after division", "36 / 7 MOD 4", 12);
    value("MOD left to right", "17 mod 7 mod 2", 1);
    value("power before MOD", "2 MOD 3^2", 2);
    value("power result MOD", "2^3 MOD 5", 3);
    // Unary minus takes one primary.
    value("negative exponent", "2^-1", 0.5);
    // The minus after an operator is unary: 2*(-3), and 2^(-1) = 0.5 in the row above.
    value("minus after operator", "2*-3", -6);
    value("minus before parentheses", "-(2+1)*2", -6);
    // The minus takes only the 2, so this is (-2)^2, and a base of -2 is refused as a math error,
    // like the zero base further down.
    math("minus binds before power", "-2^2");
    // A unary minus cannot follow another, so the second minus finds no operand and gives code 3.
    syntax("double minus", "--2", 3);
    // MOD and ROUND round halves to even.
    value("MOD rounds operands", "7.6 MOD 2.5", 0);
    // MOD rounds its operands half to even first: in the row above, 7.6 MOD 2.5 becomes 8 MOD 2 =
    // 0. The result takes the sign of the left operand, so -7 MOD 3 is -1.
    value("MOD takes the sign of a", "-7 MOD 3", -1);
    // 0.4 rounds to 0, so the divisor is zero and the result is a math error.
    math("MOD divisor rounds to 0", "7 MOD 0.4");
    // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. Function names
    // match in any case.
    value("ROUND 2.5", "ROUND(2.5)", 2);
    value("ROUND 3.5", "round(3.5)", 4);
    value("ROUND -2.5", "Round(-2.5)", -2);
    // Functions and their ranges.
    value("sin of pi/2", "sin(pi/2)", 1);
    // Function names ignore case, as SqRt and LN show. sin(pi/2) = 1 in the row above also shows
    // that the name pi resolves.
    value("cos", "COS(0)", 1);
    value("atan", "4*atan(1)", double(pi));
    value("abs", "abs(-3)", 3);
    // SQR squares its argument and SQRT takes the root, so SQR(-3) is 9.
    value("sqr", "SQR(-3)", 9);
    value("sqrt", "SqRt(16)", 4);
    value("ln of exp", "LN(EXP(2))", 2);
    value("trunc towards zero", "TRUNC(-2.7)", -2);
    value("power via powl", "TRUNC(2^3)", 8);
    math("sqrt negative", "sqrt(-1)");
    math("ln zero", "ln(0)");
    // Each argument lies past the function's range; TRUNC and ROUND already refuse magnitudes just
    // past 1e9.
    math("exp too large", "exp(11357)");
    math("cos too large", "cos(1e19)");
    math("trunc too large", "trunc(1e9+1)");
    math("round too large", "round(-1e9-1)");
    math("sqr too large", "sqr(1e2467)");
    // Math errors end the formula with 0.
    math("division by zero", "1/0");
    // As the math lambda shows, each row below expects value 0 and error code 0.
    math("zero base", "0^2");
    math("power out of range", "10^5000");
    math("overflowing product", "10^4000*10^4000");
    // An error mark alone, or as an operand, is a math error, not a syntax error.
    math("error mark", "!");
    math("error mark as operand", "1+!");
    // The division by zero comes out as the outcome even though the formula also lacks a final
    // operand.
    math("math error before syntax error", "1/0+");
    // Numbers.
    value("leading point", ".5*2", 1);
    // A number may start or end with its point; the row above reads ".5" as 0.5.
    value("trailing point", "3.*2", 6);
    value("exponent", "1.5E+2", 150);
    value("small exponent", "2e-3", 0.002);
    value("blanks skipped", "  2 +\t3 ", 5);
    syntax("exponent without digits", "1e", 7);
    syntax("exponent too large", "1e9999", 7);
    // The exponent reads at most four digits. The fifth digit is left over as an operand with no
    // operator before it, so the code is 4, as for "2 3".
    syntax("exponent takes four digits", "2e12345", 4);
    syntax("point without digits", ".", 3);
    syntax("second point", "1.2.3", 4);
    // Syntax errors.
    syntax("empty", "", 3);
    // Code 3 is OperandExpected, as syntaxErrorStopsRecalculation's "=1+" confirms. An empty
    // formula, like the row above, gets the same code.
    syntax("operand missing at end", "1+", 3);
    syntax("operator missing", "2 3", 4);
    syntax("mark after operand", "1!", 4);
    syntax("unknown name", "xyz", 3);
    syntax("unknown character", "1 $ 2", 4);
    syntax("MOD as operand", "mod", 3);
    syntax("function without parenthesis", "sin 2", 5);
    syntax("unclosed parenthesis", "(1+2", 6);
    syntax("unclosed function", "abs(1*2", 6);
    syntax("stray close", "1)", 4);
    // The 15-entry stack counts the initial state.
    value("12 parentheses fit", "((((((((((((1))))))))))))", 1);
    // Twelve nested parentheses fit; the thirteenth exceeds the stack and gives code 1.
    syntax("13 parentheses do not", "(((((((((((((1)))))))))))))", 1);
    value("nested functions", "abs(abs(abs(abs(abs(abs(-1))))))", 1);
    // Each right-grouping ^ waits on the stack until the chain ends, so a long chain of powers
    // overflows with code 1 like deep parentheses do.
    syntax("pending operators", "1+2*3^4^5^6^7^8^9^1^2^3^4^5", 1);
}

void TestFormulaEvaluator::formulas()
{
    QFETCH(QString, formula);
    QFETCH(FormulaResult::Outcome, outcome);
    QFETCH(double, expected);
    QFETCH(int, errorCode);

    const FormulaValues values(6, 6);
    // None of these formulas refers to a cell, so the empty 6 by 6 values and the position 3, 3
    // only give evaluate a place to work.
    const FormulaResult result = FormulaEvaluator(QStringLiteral(".")).evaluate(formula, 3, 3, values);
    QCOMPARE(result.outcome, outcome);
    QCOMPARE(result.errorCode, errorCode);
    if (outcome == FormulaResult::Value)
        QVERIFY2(near(result.value, expected), qPrintable(QString::number(double(result.value), 'g', 17)));
    else
        QCOMPARE(double(result.value), 0.0);
}

void TestFormulaEvaluator::names_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<bool>("resolves");
    QTest::addColumn<double>("expected");

    QTest::newRow("A1 reference") << "B1" << true << 7.0;
    QTest::newRow("any case") << "b1*2" << true << 14.0;
    QTest::newRow("two letters") << "AB2" << true << 5.0;
    // Two-letter columns count on from Z = 26: AZ is 26 + 26 = 52, BA is 53.
    QTest::newRow("AZ is 52") << "az1" << true << 9.0;
    QTest::newRow("BA is 53") << "BA1" << true << 11.0;
    // c2r1 and R1C2 both name column 2, row 1, which is B1.
    QTest::newRow("column then row") << "c2r1" << true << 7.0;
    QTest::newRow("row then column") << "R1C2" << true << 7.0;
    QTest::newRow("pi") << "PI" << true << double(pi);
    // Cell names match in any case: "total" resolves to B1, so 7 * 2 = 14.
    QTest::newRow("cell name") << "Total*2" << true << 14.0;
    // The name "AA2" defined as b1 wins over the A1 reading of column 27, row 2, so the result is
    // 7. Blanks around the = are allowed.
    QTest::newRow("cell name before A1") << "aa2" << true << 7.0;
    // Row 0 and column 0 read as 0 even though values holds 99 and 98 there.
    QTest::newRow("header row reads 0") << "A0" << true << 0.0;
    QTest::newRow("column 0 reads 0") << "c0r1" << true << 0.0;
    // References beyond the values, even a row number too large for an int, read 0 instead of
    // failing.
    QTest::newRow("row beyond grid") << "B99" << true << 0.0;
    QTest::newRow("column beyond grid") << "c200r1" << true << 0.0;
    QTest::newRow("huge row") << "B99999999999999" << true << 0.0;
    // A column of three letters is not a reference, so it gives code 3 like an unknown name.
    QTest::newRow("three letters") << "ABC1" << false << 0.0;
    QTest::newRow("row missing") << "c2r" << false << 0.0;
    QTest::newRow("row not a number") << "c2r1x" << false << 0.0;
    // "zz" has no row number, so the name that uses it cannot resolve.
    QTest::newRow("name with bad reference") << "broken" << false << 0.0;
}

void TestFormulaEvaluator::names()
{
    QFETCH(QString, formula);
    QFETCH(bool, resolves);
    QFETCH(double, expected);

    // 60 columns wide, so BA at column 53 fits.
    FormulaValues values(60, 4);
    values.setValue(2, 1, 7);   // B1
    values.setValue(28, 2, 5);  // AB2
    values.setValue(52, 1, 9);  // AZ1
    values.setValue(53, 1, 11); // BA1
    values.setValue(1, 0, 99);  // a number in the header row
    values.setValue(0, 1, 98);  // and in the row-number column
    FormulaEvaluator evaluator(QStringLiteral("."));
    evaluator.setCellNames({QStringLiteral("total=B1"), QStringLiteral("AA2 = b1"), QStringLiteral("broken=zz")});

    const FormulaResult result = evaluator.evaluate(formula, 5, 3, values);
    if (!resolves) {
        QCOMPARE(result.outcome, FormulaResult::SyntaxError);
        QCOMPARE(result.errorCode, int(FormulaResult::OperandExpected));
        return;
    }
    QCOMPARE(result.outcome, FormulaResult::Value);
    QVERIFY(near(result.value, expected));
}

void TestFormulaEvaluator::aggregates_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<double>("expected");

    // Row 1: A1 empty, B1 1, C1 2, D1 =sumrow, E1 =avgrow.
    QTest::newRow("sumrow") << "D1" << 3.0;
    // E1 averages the four cells to its left: A1 reads 0 and B1, C1, D1 are 1, 2, 3, so 6 / 4 =
    // 1.5.
    QTest::newRow("avgrow counts empty cells and formulas") << "E1" << 1.5;
    // Row 2: all negative.
    QTest::newRow("maxrow") << "D2" << -2.0;
    // D2 takes the maximum of -5, -2 and -9, which is -2. E2 takes the minimum of the same cells
    // with D2 included, which is -9.
    QTest::newRow("minrow") << "E2" << -9.0;
    // Column aggregates in row 3 over rows 1 and 2.
    QTest::newRow("sumcol") << "A3" << -5.0;
    // Column aggregates cover the cells above: A3 is 0 + -5 = -5, and B3 is (1 + -2) / 2 = -0.5.
    QTest::newRow("avgcol") << "B3" << -0.5;
    QTest::newRow("mincol") << "C3" << -9.0;
    QTest::newRow("maxcol") << "D3" << 3.0;
    // A row aggregate in column 1 has no cells to its left, and a column aggregate in row 1 has
    // none above, so both read 0.
    QTest::newRow("row aggregate in column 1") << "A1" << 0.0;
    QTest::newRow("column aggregate in row 1") << "F1" << 0.0;
}

void TestFormulaEvaluator::aggregates()
{
    QFETCH(QString, cell);
    QFETCH(double, expected);

    const SheetGrid grid(7, 5,
                         {{"A1", "=MINROW"},
                          {"B1", "1"},
                          {"C1", "2"},
                          {"D1", "=sumrow"},
                          {"E1", "=avgrow"},
                          {"F1", "=maxcol"},
                          {"A2", "-5"},
                          {"B2", "-2"},
                          {"C2", "-9"},
                          {"D2", "=maxrow"},
                          {"E2", "=minrow"},
                          {"A3", "=sumcol"},
                          {"B3", "=AvgCol"},
                          {"C3", "=mincol"},
                          {"D3", "=maxcol"}});
    FormulaValues values;
    const Recalculation outcome = FormulaEvaluator(QStringLiteral(".")).recalculate(grid, values);
    QVERIFY(outcome.ok);
    QVERIFY(near(valueAt(values, qPrintable(cell)), expected));
}

void TestFormulaEvaluator::laterFormulasReadAsZero()
{
    // Recalculation runs once, row by row and left to right within each row. A formula sees final
    // values only in earlier rows or to its left in its own row.
    const SheetGrid grid(
        6, 5,
        {{"A1", "=A2"}, {"A2", "=5"}, {"B1", "=5"}, {"B2", "=B1*2"}, {"A3", "=B3+1"}, {"B3", "=1"}, {"C3", "=B3+1"}});
    FormulaValues values;
    QVERIFY(FormulaEvaluator(QStringLiteral(".")).recalculate(grid, values).ok);
    QCOMPARE(double(valueAt(values, "A1")), 0.0); // below: not yet evaluated
    QCOMPARE(double(valueAt(values, "A2")), 5.0);
    QCOMPARE(double(valueAt(values, "B2")), 10.0); // above: final
    QCOMPARE(double(valueAt(values, "A3")), 1.0);  // to the right: not yet evaluated
    QCOMPARE(double(valueAt(values, "C3")), 2.0);  // to the left: final
}

void TestFormulaEvaluator::syntaxErrorStopsRecalculation()
{
    const SheetGrid grid(6, 5, {{"A1", "=1"}, {"B1", "=1+"}, {"C1", "=7"}, {"A2", "=3"}, {"D1", "4"}});
    FormulaValues values;
    const Recalculation outcome = FormulaEvaluator(QStringLiteral(".")).recalculate(grid, values);
    QVERIFY(!outcome.ok);
    // B1 is reported as column 2, row 1, the same indexing parseA1Reference uses.
    QCOMPARE(outcome.errorColumn, 2);
    QCOMPARE(outcome.errorRow, 1);
    QCOMPARE(outcome.errorCode, int(FormulaResult::OperandExpected));
    // The message quotes the formula without its leading "=".
    QCOMPARE(outcome.message, QStringLiteral("Error in: 1+"));
    QCOMPARE(double(valueAt(values, "A1")), 1.0);
    QCOMPARE(double(valueAt(values, "B1")), 0.0);
    QCOMPARE(double(valueAt(values, "C1")), 0.0); // not reached
    QCOMPARE(double(valueAt(values, "A2")), 0.0);
    // Plain numbers are placed before formulas are evaluated, so D1 holds 4 even though it comes
    // after the failing cell.
    QCOMPARE(double(valueAt(values, "D1")), 4.0); // plain numbers are all in place

    // Once reported, the error is passed over: the recalculation goes on to the next one.
    KnownFormulaErrors known{{2, 1, QStringLiteral("=1+")}};
    // A known error is matched by column, row and the full cell text, "=" included.
    const Recalculation next = FormulaEvaluator(QStringLiteral(".")).recalculate(grid, values, known);
    QCOMPARE(next.ok, true);
    QCOMPARE(double(valueAt(values, "C1")), 7.0);
    QCOMPARE(double(valueAt(values, "A2")), 3.0);
    // The same cell with another text is another error.
    known = {{2, 1, QStringLiteral("=1+2+")}};
    // Only the text differs here, so B1 counts as a new error and stops recalculation again.
    QVERIFY(!FormulaEvaluator(QStringLiteral(".")).recalculate(grid, values, known).ok);
}

void TestFormulaEvaluator::mathErrorLetsRecalculationGoOn()
{
    const SheetGrid grid(6, 5, {{"A1", "=1/0"}, {"B1", "=A1+7"}, {"A2", "=-2^2"}});
    FormulaValues values;
    const Recalculation outcome = FormulaEvaluator(QStringLiteral(".")).recalculate(grid, values);
    QVERIFY(outcome.ok);
    QVERIFY(outcome.message.isEmpty());
    // 1/0 leaves 0 in A1, and B1 then reads that 0 and becomes 7; the empty message shows that
    // math errors are not reported.
    QCOMPARE(double(valueAt(values, "A1")), 0.0);
    QCOMPARE(double(valueAt(values, "B1")), 7.0);
    QCOMPARE(double(valueAt(values, "A2")), 0.0);
}

void TestFormulaEvaluator::cellNumbersUseDecimalSeparator()
{
    // With "," as separator, "1.5" and "1.234,5" are not numbers and read 0. A2 is a row aggregate
    // in column 1, so it reads 0. B2 is D1 + 0 + 0 = 3.
    const SheetGrid grid(6, 5,
                         {{"A1", "1,5"},
                          {"B1", "1.5"},
                          {"C1", "1.234,5"},
                          {"D1", "=A1*2"},
                          {"E1", "=1.5*2"},
                          {"A2", "=sumrow"},
                          {"B2", "=c4r1+b1+c1"}});
    FormulaValues values;
    QVERIFY(FormulaEvaluator(QStringLiteral(",")).recalculate(grid, values).ok);
    QCOMPARE(double(valueAt(values, "A1")), 1.5);
    QCOMPARE(double(valueAt(values, "B1")), 0.0);
    QCOMPARE(double(valueAt(values, "D1")), 3.0);
    QCOMPARE(double(valueAt(values, "E1")), 3.0); // formulas always write "."
    QCOMPARE(double(valueAt(values, "A2")), 0.0);
    QCOMPARE(double(valueAt(values, "B2")), 3.0);
}

void TestFormulaEvaluator::headerFormulasAreNotEvaluated()
{
    SheetGrid grid(4, 4, {{"A1", "=A0+c0r1"}});
    // Both the header cell and the row-number cell hold "=1+", which would stop recalculation if
    // evaluated. ok shows that they are skipped, and A1 reads both as 0.
    grid.setAt(1, 0, QStringLiteral("=1+"));
    grid.setAt(0, 1, QStringLiteral("=1+"));
    FormulaValues values;
    QVERIFY(FormulaEvaluator(QStringLiteral(".")).recalculate(grid, values).ok);
    QCOMPARE(double(valueAt(values, "A1")), 0.0);
}

void TestFormulaEvaluator::parseCellNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("decimalPoint");
    QTest::addColumn<bool>("isNumber");
    QTest::addColumn<double>("expected");

    // clang-format off
    QTest::newRow("integer") << "12" << "." << true << 12.0;
    // Surrounding blanks are trimmed and a sign is allowed.
    QTest::newRow("trimmed, negative") << " -3.5\t" << "." << true << -3.5;
    QTest::newRow("plus sign") << "+2" << "." << true << 2.0;
    QTest::newRow("exponent") << "1.5E-2" << "." << true << 0.015;
    QTest::newRow("leading separator") << ".5" << "." << true << 0.5;
    QTest::newRow("trailing separator") << "5." << "." << true << 5.0;
    QTest::newRow("comma separator") << "1,5" << "," << true << 1.5;
    QTest::newRow("point under comma") << "1.5" << "," << false << 0.0;
    // Only the given decimal separator is accepted, so a group separator makes the text no number.
    QTest::newRow("group separator") << "1,000" << "." << false << 0.0;
    QTest::newRow("two separators") << "1.2.3" << "." << false << 0.0;
    // inf, NaN and hex forms are refused, even where a general number parser might accept them.
    QTest::newRow("inf") << "inf" << "." << false << 0.0;
    QTest::newRow("nan") << "NaN" << "." << false << 0.0;
    QTest::newRow("hex") << "0x10" << "." << false << 0.0;
    QTest::newRow("empty") << "" << "." << false << 0.0;
    QTest::newRow("sign only") << "-" << "." << false << 0.0;
    QTest::newRow("separator only") << "." << "." << false << 0.0;
    QTest::newRow("exponent without digits") << "1e" << "." << false << 0.0;
    // A value beyond the range of long double is refused instead of saturating.
    QTest::newRow("out of range") << "1e99999" << "." << false << 0.0;
    QTest::newRow("text") << "12 apples" << "." << false << 0.0;
    // clang-format on
}

void TestFormulaEvaluator::parseCellNumber()
{
    QFETCH(QString, text);
    QFETCH(QString, decimalPoint);
    QFETCH(bool, isNumber);
    QFETCH(double, expected);

    const auto number = nw::parseCellNumber(text, decimalPoint);
    QCOMPARE(number.has_value(), isNumber);
    if (isNumber)
        QVERIFY(near(*number, expected));
}

void TestFormulaEvaluator::formatValue_data()
{
    QTest::addColumn<long double>("value");
    QTest::addColumn<QString>("decimalPoint");
    QTest::addColumn<QString>("text");

    // clang-format off
    QTest::newRow("two decimals") << 1234.5L << "." << "1234.50";
    // Fixed notation with two decimals, rounded.
    QTest::newRow("rounded") << 2.0L / 3.0L << "." << "0.67";
    QTest::newRow("negative") << -42.125L << "." << "-42.12";
    // -0.001 rounds to zero and is shown without a sign.
    QTest::newRow("negative zero") << -0.001L << "." << "0.00";
    QTest::newRow("user separator") << pi << "," << "3,14";
    QTest::newRow("just below 1e15") << 999999999999999.9L << "." << "999999999999999.90";
    // From 1e15 upward the format switches to exponent form with 14 decimals; just below, it stays
    // fixed.
    QTest::newRow("1e15") << 1e15L << "." << "1.00000000000000e+15";
    QTest::newRow("large negative") << -1.5e20L << "," << "-1,50000000000000e+20";
    // Values in the extended long double range keep their four-digit exponent.
    QTest::newRow("extended range") << 1e4000L << "." << "1.00000000000000e+4000";
    // clang-format on
}

void TestFormulaEvaluator::formatValue()
{
    QFETCH(long double, value);
    QFETCH(QString, decimalPoint);
    QFETCH(QString, text);
    QCOMPARE(nw::formatValue(value, decimalPoint), text);
}

void TestFormulaEvaluator::formatGeneralValue_data()
{
    QTest::addColumn<long double>("value");
    QTest::addColumn<QString>("decimalPoint");
    QTest::addColumn<QString>("text");

    // clang-format off
    QTest::newRow("whole") << 6.0L << "." << "6";
    // Trailing zeros are dropped, and a whole number has no separator.
    QTest::newRow("no trailing zeros") << 2.5L << "," << "2,5";
    // At most 15 significant digits, so 2/3 ends in ...667.
    QTest::newRow("15 significant digits") << 2.0L / 3.0L << "." << "0.666666666666667";
    QTest::newRow("negative zero") << -0.0L << "." << "0";
    // Exponent form writes a capital E with no plus sign and no leading zeros, as in 1E15 and
    // -1.5E-7.
    QTest::newRow("large") << 1e15L << "." << "1E15";
    QTest::newRow("small") << -1.5e-7L << "." << "-1.5E-7";
    QTest::newRow("huge exponent") << 1e4000L << "." << "1E4000";
    // clang-format on
}

void TestFormulaEvaluator::formatGeneralValue()
{
    QFETCH(long double, value);
    QFETCH(QString, decimalPoint);
    QFETCH(QString, text);
    QCOMPARE(nw::formatGeneralValue(value, decimalPoint), text);
}

void TestFormulaEvaluator::columnNames_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("name");

    QTest::newRow("A") << 1 << "A";
    QTest::newRow("Z") << 26 << "Z";
    QTest::newRow("AA") << 27 << "AA";
    QTest::newRow("AZ") << 52 << "AZ";
    QTest::newRow("BA") << 53 << "BA";
    // The names count on from 1 = A without a zero digit, so ZZ is 26 * 26 + 26 = 702, and 0 has
    // no name.
    QTest::newRow("ZZ") << 702 << "ZZ";
    QTest::newRow("none") << 0 << "";
}

void TestFormulaEvaluator::columnNames()
{
    QFETCH(int, column);
    QFETCH(QString, name);
    QCOMPARE(columnName(column), name);
    if (!name.isEmpty())
        QCOMPARE(parseA1Reference(name + QStringLiteral("3")), (CellReference{column, 3}));
}

// No QApplication is created for these tests, unlike the other test files, which use QTEST_MAIN.
QTEST_APPLESS_MAIN(TestFormulaEvaluator)
#include "tst_formulaevaluator.moc"
