#include "ShowCommand.h"

#include "CommandOptions.h"
#include "ItemPasswords.h"
#include "ToolPackage.h"

#include "store/ItemKinds.h"
#include "store/ItemRecords.h"
#include "types/rich/RichStorage.h"
#include "types/rich/RtfReader.h"
#include "types/spreadsheet/FormulaEvaluator.h"
#include "types/spreadsheet/FormulaNumber.h"
#include "types/spreadsheet/FormulaValues.h"
#include "types/spreadsheet/SheetFormulaGrid.h"
#include "types/spreadsheet/SpreadStorage.h"

namespace nw::cli {

namespace {

// Paragraphs each ended by LF, whatever line ends the text had. One pass: QString::replace of CR LF
// moves the rest of the text at every match.
QString paragraphs(QStringView text)
{
    QString shown;
    shown.reserve(text.size() + 1);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            ++i;
        const bool lineEnd = c == QLatin1Char('\r') || c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
        shown.append(lineEnd ? QChar(QLatin1Char('\n')) : c);
    }
    if (!shown.isEmpty() && !shown.endsWith(QLatin1Char('\n')))
        shown += QLatin1Char('\n');
    return shown;
}

// One line per row from row 1 to the last, the cells of columns 1 to the last joined by tabs: a
// formula as its value in the grid's number format (or its text with --formulas), any other cell
// as its text.
int showSheet(Package& package, const TNodeData& item, bool formulas, const CommandIo& io)
{
    SheetCells cells;
    const SpreadStorage::SheetRead loaded = SpreadStorage(package).ShowItem(item, cells);
    if (!loaded.ok) {
        io.error(loaded.error);
        return ExitFailure;
    }
    FormulaValues values;
    if (!formulas) {
        FormulaEvaluator evaluator;
        const Recalculation result = evaluator.recalculate(SheetFormulaGrid(cells), values);
        if (!result.ok)
            io.error(result.message);
    }
    for (int row = 1; row < cells.rowCount(); ++row) {
        QStringList line;
        for (int column = 1; column < cells.columnCount(); ++column) {
            const QString text = cells.text(row, column);
            line << escapeTsv(!formulas && isFormulaText(text) ? formatValue(values.value(column, row)) : text);
        }
        io.printLine(line.join(QLatin1Char('\t')));
    }
    return ExitOk;
}

// The member as stored.
int showStoredDocument(Package& package, const TNodeData& item, const CommandIo& io)
{
    const MemberRead read = package.readMember(RichStorage::memberName(item.ItemID));
    if (!read.ok) {
        io.error(read.error);
        return ExitFailure;
    }
    io.out.write(read.bytes.value_or(QByteArray()));
    return ExitOk;
}

// The document's text, each paragraph ended by a line feed.
int showDocument(Package& package, const TNodeData& item, const CommandIo& io)
{
    const RichStorage::Content content = RichStorage(package).ShowItem(item);
    if (!content.ok) {
        io.error(content.error);
        return ExitFailure;
    }
    QString text = content.text;
    if (!content.rtf.isEmpty())
        RtfReader::readText(content.rtf, text);
    io.print(paragraphs(text));
    return ExitOk;
}

} // namespace

QString ShowCommand::usage() const
{
    return QStringLiteral("Usage: nwtool show PACKAGE ID [--rtf | --formulas] [--password-fd N | --password-file F]\n"
                          "Prints the text of document item ID, each paragraph ended by a line feed. With --rtf\n"
                          "it prints the item's member as stored instead. A protected item needs its password:\n"
                          "a line \"ID=password\" in the password source, as for nwtool tree.\n"
                          "For a spreadsheet item: one line per row, the cells joined by tabs, formulas as their\n"
                          "values (a syntax error is reported on standard error); with --formulas the stored\n"
                          "texts.\n");
}

int ShowCommand::execute(const QStringList& arguments, const CommandIo& io)
{
    QList<QCommandLineOption> optionList{
        QCommandLineOption(QStringLiteral("rtf"), QStringLiteral("Print the member as stored.")),
        QCommandLineOption(QStringLiteral("formulas"), QStringLiteral("Print a sheet's stored texts.")),
    };
    optionList << passwordSourceOptions();
    CommandOptions options(*this, optionList, 2);
    if (!options.parse(arguments, io))
        return options.exitCode();
    bool ok = false;
    const qint32 itemId = options.positional(1).toInt(&ok);
    if (!ok) {
        io.error(QStringLiteral("nwtool show: \"%1\" is not an item ID").arg(options.positional(1)));
        return ExitFailure;
    }
    const std::optional<QStringList> passwordLines = readPasswordLines(options.parser(), io);
    if (!passwordLines)
        return ExitFailure;
    const std::optional<ItemPasswords> passwords = ItemPasswords::parse(*passwordLines, name(), io);
    if (!passwords)
        return ExitFailure;

    const QString path = options.positional(0);
    std::optional<OpenedPackage> opened = openExistingPackage(path, toolAppSettings(), io);
    if (!opened)
        return ExitFailure;
    Package& package = opened->package;
    const int position = findRecordPosition(itemId, package.mainList());
    const std::optional<TNodeData> item =
        position >= 0 ? ReadItemRecord(position, package.mainList()) : std::optional<TNodeData>();
    if (!item) {
        io.error(QStringLiteral("%1: there is no item %2").arg(path).arg(itemId));
        return ExitFailure;
    }
    // Before anything of the item is read, whatever its kind.
    const ItemPasswords::Access access = passwords->accessTo(*item, package.options().passPhrase);
    if (!ItemPasswords::mayRead(access)) {
        io.error(QStringLiteral("%1: item %2 is protected; %3")
                     .arg(path)
                     .arg(itemId)
                     .arg(access == ItemPasswords::Access::WrongPassword
                              ? QStringLiteral("Password Incorrect")
                              : QStringLiteral("give its password as \"%1=password\"").arg(itemId)));
        return ExitFailure;
    }
    if (item->ItemType == SpreadsheetItem)
        return showSheet(package, *item, options.parser().isSet(QStringLiteral("formulas")), io);
    if (item->ItemType != DocumentItem) {
        io.error(QStringLiteral("%1: item %2 is a %3, not a document")
                     .arg(path)
                     .arg(itemId)
                     .arg(itemTypeName(item->ItemType)));
        return ExitFailure;
    }
    return options.parser().isSet(QStringLiteral("rtf")) ? showStoredDocument(package, *item, io)
                                                         : showDocument(package, *item, io);
}

} // namespace nw::cli
