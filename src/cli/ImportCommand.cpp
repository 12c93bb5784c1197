/*
 * Carries out nwtool import. The kind of the PARENT item is tested first, then the ending of FILE,
 * to pick one of six paths: archive entries, a catalog scan, a package branch, a KeyNote file, an
 * iCalendar file, or contacts from CSV or vCard. The code page from --encoding is checked in
 * readItemArguments, before the package is opened, and kept in codePage_ until a contact import
 * needs it. The package, KeyNote and contact paths here save through saveToolPackage and print new
 * IDs only after the save succeeds, so a failed save prints no IDs. The command's Shape asks for
 * the package to be opened for change.
 */
#include "ImportCommand.h"

#include "ArchiveEntries.h"
#include "CalendarFiles.h"
#include "CatalogScanning.h"
#include "ToolPackage.h"

#include "store/BranchImport.h"
#include "types/common/TextDecoding.h"
#include "types/contacts/ContactExchange.h"
#include "types/contacts/ContactFile.h"
#include "types/keynote/KeyNoteImport.h"

namespace nw::cli {

QString ImportCommand::usage() const
{
    return QStringLiteral("Usage: nwtool import PACKAGE PARENT FILE... [--encoding NAME]\n"
                          "                     [--password-fd N | --password-file F]\n"
                          "Adds one contact item per row of a CSV file (FILE ending in .csv) or per card of a vCard\n"
                          "file (.vcf) under item PARENT (0: the top level), saves the package (with its dated\n"
                          "backup) and prints each new item's ID. CSV files may come from our own export or from\n"
                          "the address books of common mail programs, separated by commas, semicolons or tabs;\n"
                          "vCard versions 2.1, 3.0 and 4.0 are read. A CSV file in UTF-16 or UTF-8 is read as such;\n"
                          "any other is read in the code page --encoding names (windows-1252 unless given; also\n"
                          "windows-1250, ISO-8859-15, Shift_JIS, EUC-JP, GBK, Big5, KOI8-R and the other names of\n"
                          "the system's converters).\n"
                          "A file that cannot be read leaves the package unchanged.\n"
                          "With FILE ending in .ics, the second argument is a calendar item: FILE becomes one of its\n"
                          "iCalendar sources (its text copied into the package; --name names it, else the file's\n"
                          "name) and the source's ID is printed; with --entries its events and tasks become the\n"
                          "item's own entries instead: one whose UID the item holds updates that entry when its\n"
                          "SEQUENCE or LAST-MODIFIED is newer and is skipped otherwise, and \"N added, M updated,\n"
                          "K skipped\" is printed. A file beyond sane bounds (nesting, time zone rules, size) is\n"
                          "refused. A calendar item takes no other file.\n"
                          "When the second argument is an archive item, each FILE, whatever its name, is stored\n"
                          "whole as a new entry of it, and the entries' IDs are printed, one per line.\n"
                          "When it is a catalog item, FILE is a folder: its tree is scanned into a new group of the\n"
                          "item and a line says how many folders (FILE itself included) and files it holds;\n"
                          "folders that cannot be read are listed without their contents and named on standard\n"
                          "error.\n"
                          "A KeyNote file (.knt) becomes items under item PARENT: its folders, and its notes as\n"
                          "documents nested by their levels; each new top-level item's ID is printed.\n"
                          "A package file (.zxx), such as one nwtool export wrote, has its items put under item\n"
                          "PARENT with new IDs, every kind with its content; each new top-level item's ID is\n"
                          "printed.\n"
                          "A protected item, or one below it, needs the protected item's password: a line\n"
                          "\"ID=password\" in the password source, as for nwtool show.\n");
}

namespace {

int importCalendar(const CommandOptions& options, Package& package, const std::optional<TNodeData>& item, qint32 itemId,
                   const QString& source, const CommandIo& io)
{
    // The parent lookup lets an unfound ID through, and ID 0 (the top level) is never looked up.
    // Both cases reach this point with no item and are refused, as is any item that is not a
    // calendar.
    if (!item || item->ItemType != CalendarItem) {
        io.error(QStringLiteral("%1: item %2 is no calendar item; an .ics file goes to a calendar")
                     .arg(package.path())
                     .arg(itemId));
        return ExitFailure;
    }
    CalendarImportChoices choices;
    // --entries chooses between adding entries and adding an iCalendar source. --name is an empty
    // string when not given, and importCalendarFile receives it as is.
    choices.asEntries = options.parser().isSet(QStringLiteral("entries"));
    choices.name = options.parser().value(QStringLiteral("name"));
    return importCalendarFile(package, *item, source, choices, io);
}

int importCatalog(Package& package, const TNodeData& item, const QStringList& sources, const CommandIo& io)
{
    // Several folders are refused as a whole before any scan begins, so no scan runs and nothing
    // is added.
    if (sources.size() > 1) {
        io.error(QStringLiteral("nwtool import: item %1 is a catalog item, which takes one folder at a time")
                     .arg(item.ItemID));
        return ExitFailure;
    }
    return importCatalogFolder(package, item, sources.first(), io);
}

bool isKeyNoteFileName(const QString& path)
{
    return path.endsWith(QLatin1String(".knt"), Qt::CaseInsensitive);
}

bool isPackageFileName(const QString& path)
{
    // The test ignores case, so "Branch.ZXX" counts as a package file too.
    return path.endsWith(QLatin1String(".zxx"), Qt::CaseInsensitive);
}

int importPackageFile(Package& package, qint32 parentId, const QString& source, const CommandIo& io)
{
    // A failed import returns before saveToolPackage, as on the KeyNote path, so nothing is saved.
    const ImportedBranch imported = importPackageWithNextSave(package, parentId, source);
    if (!imported.ok) {
        io.error(imported.error);
        return ExitFailure;
    }
    if (!saveToolPackage(package, io))
        return ExitFailure;
    // Only the branch's top-level items are printed. The items below them also get new IDs, but
    // those IDs are not printed.
    for (const LoadedItem& item : imported.topLevel)
        io.printLine(QString::number(item.data.ItemID));
    return ExitOk;
}

int importKeyNote(Package& package, qint32 parentId, const QString& source, const CommandIo& io)
{
    // Content is staged for the save below, so the file holds all of the import or none of it.
    const KeyNoteImport imported = importKeyNoteFile(package, parentId, source);
    if (!imported.ok) {
        io.error(imported.error);
        return ExitFailure;
    }
    if (!saveToolPackage(package, io))
        return ExitFailure;
    for (const qint32 id : imported.topLevelIds)
        io.printLine(QString::number(id));
    return ExitOk;
}

int importContactFile(Package& package, qint32 parentId, const QString& source, const QString& codePage,
                      const CommandIo& io)
{
    // An ending this function cannot read gives nullopt, for example "people.txt". The message
    // also names archive and catalog items because executeOnItem sends those elsewhere before this
    // point.
    const std::optional<ContactFileFormat> format = contactFileFormatOf(source);
    if (!format) {
        io.error(QStringLiteral("nwtool import: %1: the file name must end in .csv, .vcf, .ics, .knt or .zxx, unless "
                                "the item is an archive or catalog item")
                     .arg(source));
        return ExitFailure;
    }
    // Read before the package is changed: a file that cannot be read changes nothing.
    if (!codePage.isEmpty() && *format != ContactFileFormat::Csv) {
        io.error(QStringLiteral("nwtool import: --encoding applies to CSV files; %1 names its own").arg(source));
        return ExitFailure;
    }
    // When --encoding is absent, codePage is empty, which the header describes as the default code
    // page.
    const ContactFileRead read = readContactFile(source, *format, codePage);
    if (!read.ok()) {
        io.error(read.problem);
        return ExitFailure;
    }
    // The contact records are loaded only after the file has been read, so an unreadable file
    // loads nothing into the package.
    if (const Outcome loaded = package.loadTypePartOnce(ContactItem); !loaded.ok) {
        io.error(loaded.error);
        return ExitFailure;
    }
    // If this fails, importContacts' error is reported together with "nothing was imported", and
    // no save follows.
    const ImportedContacts imported = nw::importContacts(package, parentId, read.contacts);
    if (!imported.ok) {
        io.error(QStringLiteral("%1: %2; nothing was imported").arg(package.path(), imported.error));
        return ExitFailure;
    }
    if (!saveToolPackage(package, io))
        return ExitFailure;
    // IDs are printed only after the save succeeded.
    for (const TNodeData& item : imported.items)
        io.printLine(QString::number(item.ItemID));
    return ExitOk;
}

} // namespace

ItemCommand::Shape ImportCommand::shape() const
{
    // At least three positionals, then any number more (FILE...). The package is opened for change
    // because every path adds to it.
    return Shape{
        {
            QCommandLineOption(QStringLiteral("entries"), QStringLiteral("Import as entries.")),
            QCommandLineOption(QStringLiteral("name"), QStringLiteral("The source's name."), QStringLiteral("NAME")),
            QCommandLineOption(QStringLiteral("encoding"), QStringLiteral("The code page of a CSV file."),
                               QStringLiteral("NAME")),
        },
        3,
        CommandOptions::anyNumber,
        Opening::ForChange};
}

// An unknown code page is refused before the package is opened.
bool ImportCommand::readItemArguments(const CommandOptions& options, const CommandIo& io)
{
    // value() is empty when --encoding is absent, and codePage_ keeps that as the default. isSet
    // is tested on its own, so an explicit empty --encoding= still goes to isKnownCodePage.
    codePage_ = options.parser().value(QStringLiteral("encoding"));
    if (options.parser().isSet(QStringLiteral("encoding")) && !isKnownCodePage(codePage_)) {
        io.error(QStringLiteral("nwtool import: \"%1\" is no encoding this system knows; try windows-1252, "
                                "windows-1250, ISO-8859-15 or Shift_JIS")
                     .arg(codePage_));
        return false;
    }
    // The base version is still called so that the shared chain of argument checks stays whole.
    return ItemCommand::readItemArguments(options, io);
}

// The item decides what the files are: an archive takes any file.
int ImportCommand::executeOnItem(const ItemContext& context, const CommandIo& io)
{
    Package& package = context.package.package();
    const std::optional<TNodeData>& item = context.item;
    const qint32 itemId = context.itemId;
    const QStringList sources = context.package.options.positionalsFrom(2);
    // Archive and catalog parents are tested before the file count: an archive takes several
    // files, and a catalog refuses several with its own message.
    if (item && item->ItemType == ArchiveItem)
        return importArchiveFiles(package, *item, sources, io);
    if (item && item->ItemType == CatalogItem)
        return importCatalog(package, *item, sources, io);
    // For example, "import P 5 a.csv b.csv" fails here when item 5 is neither an archive nor a
    // catalog item.
    if (sources.size() > 1) {
        io.error(QStringLiteral("nwtool import: only an archive item takes more than one file; item %1 is none")
                     .arg(itemId));
        return ExitFailure;
    }
    // A calendar item takes the file into itself, as archive and catalog items do: it never gets
    // children from an import.
    if (item && item->ItemType == CalendarItem && !isICalendarFileName(sources.first())) {
        io.error(QStringLiteral("nwtool import: item %1 is a calendar item, which takes an iCalendar file (.ics)")
                     .arg(itemId));
        return ExitFailure;
    }
    // From here on, the ending of FILE decides. An .ics file under a parent that is not a calendar
    // still reaches importCalendar, which refuses it.
    if (isPackageFileName(sources.first()))
        return importPackageFile(package, itemId, sources.first(), io);
    if (isKeyNoteFileName(sources.first()))
        return importKeyNote(package, itemId, sources.first(), io);
    if (isICalendarFileName(sources.first()))
        return importCalendar(context.package.options, package, item, itemId, sources.first(), io);
    // Anything else is taken as a contact file. importContactFile refuses endings it does not
    // know.
    return importContactFile(package, itemId, sources.first(), codePage_, io);
}

} // namespace nw::cli
