/*
 * Splits, rebuilds and checks the grid's "name=reference" cell-name entries. problem runs its
 * checks in a fixed order and returns the first reason it finds. It checks the name's syntax,
 * reserved function words, anything either reference parser accepts, pi and the aggregate names,
 * and duplicates among the other entries, ignoring case. Only then does it check the reference.
 * join puts a name and reference back together, writing a valid reference in the grid's own
 * spelling.
 */
#include "types/spreadsheet/SheetCellNames.h"

#include "types/spreadsheet/FormulaReference.h"

namespace nw {

namespace {

bool isAsciiLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// Words formulas read before any cell name, or that a cell name would take over.
bool isReservedWord(QStringView name)
{
    // Each word must match the whole name, ignoring case, so "sqrt" is reserved but "SQRTX" is
    // not.
    static const char* const words[] = {
        "ABS", "ATAN", "COS", "EXP", "LN", "ROUND", "SIN", "SQRT", "SQR", "TRUNC", "MOD",
    };
    for (const char* word : words) {
        if (name.compare(QLatin1StringView(word), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool isBuiltInName(QStringView name)
{
    if (name.compare(QLatin1StringView("pi"), Qt::CaseInsensitive) == 0)
        return true;
    // Apart from pi, only six-letter names can be aggregates: a three-letter kind followed by
    // "row" or "col", such as "SumCol" or "MAXROW".
    if (name.size() != 6)
        return false;
    // The name is lowered once so both slices compare against lower-case literals.
    const QString lower = name.toString().toLower();
    const QStringView kind = QStringView(lower).first(3);
    const QStringView range = QStringView(lower).sliced(3);
    return (kind == u"sum" || kind == u"avg" || kind == u"min" || kind == u"max") &&
           (range == u"row" || range == u"col");
}

} // namespace

SheetCellNames::Entry SheetCellNames::split(const QString& entry)
{
    // Only the first "=" splits, so "a=b=c" gives the name "a" and the reference "b=c".
    const qsizetype equals = entry.indexOf(u'=');
    if (equals < 0)
        return {entry.trimmed(), {}};
    return {entry.first(equals).trimmed(), entry.sliced(equals + 1).trimmed()};
}

QString SheetCellNames::join(const QString& name, const QString& reference)
{
    QString written = reference.trimmed();
    // The reference is rewritten only when it parses and names a cell past the header row and
    // number column. "b03" becomes "B3", while "A0" stays as typed.
    if (const auto cell = parseA1Reference(written); cell && isReference(written))
        written = columnName(cell->column) + QString::number(cell->row);
    return name.trimmed() + QLatin1Char('=') + written;
}

bool SheetCellNames::isIdentifier(QStringView name)
{
    if (name.isEmpty() || !isAsciiLetter(name.front()))
        return false;
    for (QChar c : name) {
        if (!isAsciiLetter(c) && !(c >= u'0' && c <= u'9') && c != u'_')
            return false;
    }
    return true;
}

bool SheetCellNames::isReference(QStringView reference)
{
    const auto cell = parseA1Reference(reference);
    // Column 0 is the number column and row 0 the header, so references to either are refused.
    return cell && cell->column > 0 && cell->row > 0;
}

QString SheetCellNames::problem(const QString& name, const QString& reference, const QStringList& entries,
                                int replacing)
{
    const QString typed = name.trimmed();
    if (typed.isEmpty())
        return QStringLiteral("Type a name for the cell.");
    if (!isIdentifier(typed))
        return QStringLiteral("\"%1\" cannot be a name: a name begins with a letter (A to Z), followed by letters, "
                              "digits or \"_\".")
            .arg(typed);
    if (isReservedWord(typed))
        return QStringLiteral("\"%1\" cannot be a name: it is a function or operator of formulas.").arg(typed);
    // Both reference forms are tested, so "ab12" and "r5c2" are refused alike.
    if (parseA1Reference(typed) || parseColumnRowReference(typed))
        return QStringLiteral("\"%1\" cannot be a name: formulas read it as a cell reference.").arg(typed);
    if (isBuiltInName(typed))
        return QStringLiteral("\"%1\" cannot be a name: formulas already give it a value.").arg(typed);
    // The entry at `replacing` is skipped, so an entry may keep its own name, even in another
    // case; -1 matches no index.
    for (int i = 0; i < entries.size(); ++i) {
        if (i != replacing && split(entries[i]).name.compare(typed, Qt::CaseInsensitive) == 0)
            return QStringLiteral("The name \"%1\" is already used.").arg(typed);
    }
    // All name checks come first, so a bad name is reported before a missing or bad reference.
    const QString cell = reference.trimmed();
    if (cell.isEmpty())
        return QStringLiteral("Type the cell the name stands for, such as B3.");
    if (!isReference(cell))
        return QStringLiteral("\"%1\" is not a cell reference such as B3.").arg(cell);
    return {};
}

} // namespace nw
