// The formula evaluator on any text: the first line as one formula, then every line as a cell of
// a small grid (the formulas among them computed by a recalculation, which also reads the lines
// as cell names).
#include "FuzzSupport.h"

#include "types/spreadsheet/FormulaEvaluator.h"
#include "types/spreadsheet/FormulaNumber.h"

#include <cmath>
#include <cstdlib>

namespace {

class LinesGrid : public nw::FormulaGrid
{
public:
    static constexpr int side = 5; // the fixed row and column included

    explicit LinesGrid(const QStringList& lines) : lines_(lines) {}
    int columnCount() const override { return side; }
    int rowCount() const override { return side; }
    QString cellText(int column, int row) const override { return lines_.value(row * side + column); }
    QStringList cellNames() const override { return lines_; }

private:
    QStringList lines_;
};

void checkResult(const nw::FormulaResult& result)
{
    if (result.outcome != nw::FormulaResult::Value && result.value != 0)
        std::abort(); // errors give 0
    nw::formatValue(result.value, u".");
    nw::formatGeneralValue(result.value, u",");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    nw::fuzz::silenceQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(nw::fuzz::inputBytes(data, size));
    const QStringList lines = text.split(QLatin1Char('\n'));

    nw::FormulaEvaluator evaluator(QStringLiteral("."));
    const nw::FormulaValues values(LinesGrid::side, LinesGrid::side);
    checkResult(evaluator.evaluate(lines.first(), 2, 2, values));
    nw::parseCellNumber(lines.first(), u",");

    const LinesGrid grid(lines);
    nw::FormulaValues recalculated;
    evaluator.recalculate(grid, recalculated);
    for (int row = 0; row < LinesGrid::side; ++row) {
        for (int column = 0; column < LinesGrid::side; ++column)
            nw::formatValue(recalculated.value(column, row), u".");
    }
    return 0;
}
