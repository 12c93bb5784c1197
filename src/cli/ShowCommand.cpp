/*
 * Implements the show command for an item that has already been found. It looks up the printer for
 * the item's type, turns the options into PrintChoices checked against that type, and hands both
 * to the printer, whose exit code it returns. The usage text describes what each printer writes.
 * The options declared in shape are the ones readPrintChoices reads.
 */
#include "ShowCommand.h"

#include "ItemPrinters.h"

#include "store/ItemKinds.h"

namespace nw::cli {

QString ShowCommand::usage() const
{
    return QStringLiteral("Usage: nwtool show PACKAGE ID [--rtf | --formulas | --html | --from DAY --to DAY]\n"
                          "                        [--password-fd N | --password-file F]\n"
                          "Prints the text of document item ID, each paragraph ended by a line feed: a table as one\n"
                          "line per row, its cells joined by tabs, numbered items after their numbers. With --rtf\n"
                          "it prints the item's member as stored instead. A protected item needs its password,\n"
                          "and one below a protected item that item's: a line \"ID=password\" in the password\n"
                          "source, as for nwtool tree.\n"
                          "For a spreadsheet item: one line per row, the cells joined by tabs, formulas as their\n"
                          "values (a syntax error is reported on standard error); with --formulas the stored\n"
                          "texts. For a syntax item: its text exactly, each line ended by a line feed; with\n"
                          "--html an HTML document of it with its highlighting, as the editor exports it.\n"
                          "For a contact item: one line per field that is not empty, its label, a tab and its\n"
                          "value (the address with its line breaks as \"\\n\"), then one \"E-mail list\" line per\n"
                          "further address and a \"Photo\" line with the picture's type and size in bytes.\n"
                          "For a calendar item: one line per stored entry in stored order, tab-separated: kind\n"
                          "(task or event), start and end (yyyy-MM-ddTHH:mm:ss), all day (0 or 1), name, location,\n"
                          "status, the repeat fields as \"Y,M,W,D\" and the RRULE of a repeat those fields cannot\n"
                          "hold (empty otherwise; a task without dates has no start or end). With --from yyyy-MM-dd\n"
                          "--to yyyy-MM-dd the occurrences on those days instead (moved ones where they were moved,\n"
                          "exceptions and cancelled ones left out), sorted by start, the repeat column empty.\n"
                          "For an archive item: one line per entry in stored order, tab-separated: entry ID, file\n"
                          "name, size in bytes, file date (yyyy-MM-ddTHH:mm:ss), version and source.\n"
                          "For a catalog item: one line per group, folder and file, depth first (a folder's files\n"
                          "before its subfolders), tab-separated: kind (group, folder or file), path (the group's\n"
                          "name, then the folders down to the entry, joined by \"/\"), size in bytes as recorded,\n"
                          "last-write time (yyyy-MM-ddTHH:mm:ss, local time; empty when unknown and for groups)\n"
                          "and note (a group's description).\n"
                          "Control characters in a document's text and a contact's fields, tabs and line ends\n"
                          "aside, are printed as \\xHH. In everything nwtool prints, bidirectional controls\n"
                          "(U+202A to U+202E, U+2066 to U+2069) are printed as \\uHHHH (as &#xHHHH; in HTML);\n"
                          "only --rtf gives the member's bytes as they stand.\n");
}

namespace {

// What the options ask for beyond the item; nullopt after telling what is wrong with them.
std::optional<PrintChoices> readPrintChoices(const QCommandLineParser& parser, const TNodeData& item,
                                             const CommandIo& io)
{
    // Each flag is read on its own. The printer for the item's type decides which of them it uses;
    // printSheet, for instance, reads only formulas.
    PrintChoices choices;
    choices.storedForm = parser.isSet(QStringLiteral("rtf"));
    choices.formulas = parser.isSet(QStringLiteral("formulas"));
    choices.html = parser.isSet(QStringLiteral("html"));
    // --html is refused for any type that printsHtml rejects, before the day options are looked
    // at. So a wrong --html is reported even when the days are also wrong.
    if (choices.html && !printsHtml(item.ItemType)) {
        io.error(QStringLiteral("nwtool show: --html is for syntax items; item %1 is a %2")
                     .arg(item.ItemID)
                     .arg(itemTypeName(item.ItemType)));
        return std::nullopt;
    }
    // Either day option alone makes the request ranged. The missing option's value is then an
    // empty text, which parses to an invalid QDate, so the check below refuses it.
    const bool ranged = parser.isSet(QStringLiteral("from")) || parser.isSet(QStringLiteral("to"));
    if (!ranged)
        return choices;
    // Qt::ISODate parses yyyy-MM-dd, the form the usage text asks for; any other form gives an
    // invalid date.
    choices.from = QDate::fromString(parser.value(QStringLiteral("from")), Qt::ISODate);
    choices.to = QDate::fromString(parser.value(QStringLiteral("to")), Qt::ISODate);
    // One test covers the item type and both days. A to equal to from is allowed and asks for a
    // single day, while a to before from is refused.
    if (!printsOccurrences(item.ItemType) || !choices.from.isValid() || !choices.to.isValid() ||
        choices.to < choices.from) {
        io.error(QStringLiteral("nwtool show: --from and --to take two days, yyyy-MM-dd, the first not after the "
                                "second, and are for calendar items"));
        return std::nullopt;
    }
    return choices;
}

} // namespace

ItemCommand::Shape ShowCommand::shape() const
{
    // Only --from and --to take a value, shown as DAY in the help; the other three options are
    // plain switches.
    return Shape{
        {
            QCommandLineOption(QStringLiteral("rtf"), QStringLiteral("Print the member as stored.")),
            QCommandLineOption(QStringLiteral("formulas"), QStringLiteral("Print a sheet's stored texts.")),
            QCommandLineOption(QStringLiteral("html"), QStringLiteral("Print a syntax item as HTML.")),
            QCommandLineOption(QStringLiteral("from"), QStringLiteral("First day of a calendar's occurrences."),
                               QStringLiteral("DAY")),
            QCommandLineOption(QStringLiteral("to"), QStringLiteral("Last day of a calendar's occurrences."),
                               QStringLiteral("DAY")),
        },
        2};
}

int ShowCommand::executeOnItem(const ItemContext& context, const CommandIo& io)
{
    const TNodeData& item = *context.item;
    // The printer is looked up before the options are read, so an item whose type has no printer
    // is refused whatever options were given.
    const ItemPrinter print = itemPrinterFor(item.ItemType);
    if (!print) {
        // This message starts with the package path, unlike the option errors, which start with
        // the command name.
        io.error(QStringLiteral("%1: item %2 is a %3, whose content nwtool does not show")
                     .arg(context.package.path)
                     .arg(item.ItemID)
                     .arg(itemTypeName(item.ItemType)));
        return ExitFailure;
    }
    // When readPrintChoices gives nullopt it has already reported the reason, so only the exit
    // code is left to return.
    const std::optional<PrintChoices> choices = readPrintChoices(context.package.options.parser(), item, io);
    if (!choices)
        return ExitFailure;
    // The printer's own exit code becomes the command's.
    return print(context.package.package(), item, *choices, io);
}

} // namespace nw::cli
