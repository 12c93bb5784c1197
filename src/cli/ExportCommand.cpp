/*
 * Carries out nwtool export. The ending of FILE, read in readItemArguments, picks one of three
 * paths that executeOnItem takes later: a .zxx branch package through ExportBranch, an .ics
 * calendar file through exportCalendarFile, or a CSV or vCard file built from the branch's
 * contacts. The fields target_, format_ and layout_ carry that choice from argument reading
 * through mayUse to executeOnItem, so readItemArguments must have run first. mayUse loosens the
 * shared access rule only for contact files, where a locked root is counted as left out instead of
 * refused. Each path prints a count on success and returns ExitFailure after reporting a problem.
 */
#include "ExportCommand.h"

#include "CalendarFiles.h"

#include "store/BranchExport.h"
#include "types/common/ExchangeFile.h"
#include "types/contacts/ContactCsv.h"
#include "types/contacts/ContactExchange.h"

namespace nw::cli {

QString ExportCommand::usage() const
{
    return QStringLiteral(
        "Usage: nwtool export PACKAGE ID FILE [--layout nodewright|mail|web]\n"
        "                     [--password-fd N | --password-file F]\n"
        "Writes the contact items of the branch rooted at item ID (ID itself included when it is a\n"
        "contact), in tree order, to FILE: a CSV file when FILE ends in .csv, vCard 3.0 when it ends\n"
        "in .vcf. Prints the number of contacts written. A protected item, and everything below it,\n"
        "is left out unless the password source holds a line \"ID=password\" for it.\n"
        "A CSV file has the columns of --layout: nodewright (the default) those of the common e-mail\n"
        "program's address book, in Windows-1252 when every character fits, else UTF-8; mail those of\n"
        "the common desktop mail client; web those of the common web address book (both UTF-8).\n"
        "With FILE ending in .ics, ID is a calendar item: its entries are written as an iCalendar\n"
        "file (events and tasks, repeat rules with their exceptions, time zones, stable UIDs) and\n"
        "\"N written, M skipped\" is printed (entries the format cannot date are named and skipped).\n"
        "With FILE ending in .zxx, the whole branch rooted at item ID is written as a package of its\n"
        "own, every kind with its content (protected items stay enciphered under their passwords),\n"
        "and the number of items written is printed; nwtool import puts it under an item again. A\n"
        "protected item, and everything below it, is left out unless its password is given.\n"
        "An item below a protected item is exported only with that item's password.\n");
}

namespace {

// The calendar item ID, as the editor's iCalendar export writes it.
int exportCalendar(Package& package, const TNodeData& item, const QString& target, const CommandIo& io)
{
    // Only a calendar item has entries to write. Any other kind is refused before
    // exportCalendarFile is called, so no file is created.
    if (item.ItemType != CalendarItem) {
        io.error(QStringLiteral("nwtool export: item %1 is a %2; an .ics file is written of a calendar item")
                     .arg(item.ItemID)
                     .arg(itemTypeName(item.ItemType)));
        return ExitFailure;
    }
    return exportCalendarFile(package, item, target, io);
}

bool isPackageFileName(const QString& path)
{
    return path.endsWith(QLatin1String(".zxx"), Qt::CaseInsensitive);
}

void reportLeftOut(const QString& path, int lockedLeftOut, const CommandIo& io)
{
    // Nothing is said when no item was left out. A partial export is still a success: the count of
    // left-out items goes out as an error message, and the command's result is unchanged.
    if (lockedLeftOut > 0)
        io.error(QStringLiteral("%1: %2 protected item(s) left out; give their passwords as \"ID=password\"")
                     .arg(path)
                     .arg(lockedLeftOut));
}

// Nothing is deciphered on the way, but not every kind is enciphered: a locked item's records
// would leave the package in the clear, so it stays behind with everything below it.
int exportBranch(Package& package, qint32 rootId, const QString& target, const ItemAccess& access, const CommandIo& io)
{
    // The access object lets ExportBranch tell which protected items may go into the new package.
    // The items it holds back come back counted in lockedLeftOut.
    const BranchExported exported = ExportBranch(package, rootId, target, nullptr, &access);
    if (!exported.ok) {
        io.error(exported.error);
        return ExitFailure;
    }
    reportLeftOut(package.path(), exported.lockedLeftOut, io);
    // itemCount is the number of items written to the new package. Left-out items are not part of
    // it.
    io.printLine(QString::number(exported.itemCount));
    return ExitOk;
}

} // namespace

ItemCommand::Shape ExportCommand::shape() const
{
    // One option, --layout, which takes a value. The 3 matches PACKAGE, ID and FILE in the usage.
    return Shape{{QCommandLineOption(QStringLiteral("layout"), QStringLiteral("The columns of a CSV file."),
                                     QStringLiteral("LAYOUT"))},
                 3};
}

bool ExportCommand::readItemArguments(const CommandOptions& options, const CommandIo& io)
{
    // Position 2 is FILE, after PACKAGE and ID. ItemCommand::readArguments has already read the ID
    // before it calls this method.
    target_ = options.positional(2);
    // For a name that is no contact file, this gives nullopt. format_ then stays empty, and
    // executeOnItem takes the package or calendar path.
    format_ = contactFileFormatOf(target_);
    // Names ending in .ics or .zxx pass with format_ empty. Any other ending fails here, before
    // the package is opened.
    if (!format_ && !isICalendarFileName(target_) && !isPackageFileName(target_)) {
        io.error(QStringLiteral("nwtool export: %1: the file name must end in .csv, .vcf, .ics or .zxx").arg(target_));
        return false;
    }
    // The default is set first, so that the early return below leaves nodewright when --layout is
    // absent.
    layout_ = ContactCsvLayout::nodewright;
    if (!options.parser().isSet(QStringLiteral("layout")))
        return true;
    const QString named = options.parser().value(QStringLiteral("layout"));
    const std::optional<ContactCsvLayout> layout = contactCsvLayoutNamed(named);
    if (!layout) {
        io.error(QStringLiteral("nwtool export: \"%1\" is no layout; give nodewright, mail or web").arg(named));
        return false;
    }
    // The name is checked before the file type, so a bad name is reported as such even for a .vcf
    // target. For example, "x.vcf --layout web" fails here, while "x.csv --layout web" sets
    // layout_.
    if (format_ != ContactFileFormat::Csv) {
        io.error(QStringLiteral("nwtool export: --layout applies to CSV files; %1 is none").arg(target_));
        return false;
    }
    layout_ = *layout;
    return true;
}

// A contact export leaves a locked root out with a count, as any locked item of its branch;
// everything else needs the root within reach.
bool ExportCommand::mayUse(const ItemContext& context, const CommandIo& io)
{
    Package& package = context.package.package();
    const ItemAccess access = context.package.passwords.access(package.options().passPhrase);
    // The verdict covers the item and the items above it in the main list. When reach is blocked,
    // lockedItemId names the protected item that blocks it.
    const ItemAccess::Verdict verdict = access.reach(*context.item, package.mainList());
    // Worked case: for a contact export whose root 7 is itself locked, lockedItemId is 7 and the
    // check passes; the access.opens filter in executeOnItem then leaves item 7 out and counts it.
    // With the lock on an item above 7, or with a .zxx or .ics target, the command is refused.
    if (!verdict.opens() && (!format_ || verdict.lockedItemId != context.itemId)) {
        io.error(protectedItemRefusal(context.package.path, context.itemId, verdict));
        return false;
    }
    return true;
}

int ExportCommand::executeOnItem(const ItemContext& context, const CommandIo& io)
{
    Package& package = context.package.package();
    // The access is built again from the same passwords, because the copy made in mayUse is not
    // kept.
    const ItemAccess access = context.package.passwords.access(package.options().passPhrase);
    // The package test must come first: format_ is nullopt for both .zxx and .ics, so a nullopt
    // that remains after it can only mean .ics.
    if (isPackageFileName(target_))
        return exportBranch(package, context.itemId, target_, access, io);
    if (!format_)
        return exportCalendar(package, *context.item, target_, io);
    // The contact kind's records are loaded before the branch is read, and only on this path.
    if (const Outcome loaded = package.loadTypePartOnce(ContactItem); !loaded.ok) {
        io.error(loaded.error);
        return ExitFailure;
    }
    // Each item of the branch passes through access.opens. The items refused by it are counted in
    // skippedLocked and left out of contacts.
    const BranchContacts branch = contactsOfBranch(package, context.itemId, context.package.settings.sortType,
                                                   [&](const TNodeData& item) { return access.opens(item); });
    // writeExchangeFile returns a message only when writing fails. nullopt means the bytes were
    // written.
    if (const std::optional<QString> problem =
            writeExchangeFile(target_, contactFileBytes(branch.contacts, *format_, layout_))) {
        io.error(*problem);
        return ExitFailure;
    }
    reportLeftOut(context.package.path, branch.skippedLocked, io);
    // The printed number counts only the contacts written. Skipped locked items were reported just
    // above.
    io.printLine(QString::number(branch.contacts.size()));
    return ExitOk;
}

} // namespace nw::cli
