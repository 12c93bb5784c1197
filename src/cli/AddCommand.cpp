/*
 * Runs nwtool add: it checks the options, builds a NewItemRequest, reads the password sources and
 * the content before the package is opened, then opens the package, checks the parent, creates the
 * item and saves it. Every refusal before openForChange leaves the package file untouched. The
 * settings, with --language applied on top, go into the opening of the package. Once the item
 * exists, its content is copied and staged so that it enters in the same save as the item record.
 * On success the new ID is printed, followed by any report that the content copy returned.
 */
#include "AddCommand.h"

#include "CommandOptions.h"
#include "ItemContents.h"
#include "ItemPasswords.h"
#include "ToolPackage.h"

#include "store/ItemCreation.h"
#include "store/ItemKinds.h"
#include "store/ItemRecords.h"

namespace nw::cli {

// The %1 list follows the dialog's order of kinds, and each name is quoted; two kinds named A and
// B would read "A", "B".
QString AddCommand::usage() const
{
    QStringList typeNames;
    for (const ItemKind* kind : itemKindsInDialogOrder())
        typeNames << QLatin1Char('"') + QString::fromLatin1(kind->name) + QLatin1Char('"');
    return QStringLiteral("Usage: nwtool add PACKAGE --type TYPE --name CAPTION [--parent ID] [--icon N]\n"
                          "                  [--language 0|1|2] [--password-fd N | --password-file F]\n"
                          "                  [--item-password-fd N | --item-password-file F]\n"
                          "                  [--from FILE]... [--highlighter CAPTION]\n"
                          "Adds an item and saves the package (with its dated backup). Prints the new item's ID.\n"
                          "TYPE is one of %1.\n"
                          "Without --icon the type's default icon is used; without --language the \"Language\"\n"
                          "setting of nwConfig.ini. The password source holds the new item's password on its\n"
                          "first line; an empty source or first line is refused. Adding below a protected item\n"
                          "needs its password: a line \"ID=password\" in the --item-password source, which\n"
                          "other commands call their password source.\n"
                          "--from FILE gives a document its content (an RTF file, or UTF-8 text), or\n"
                          "a syntax item its text (UTF-8, or Windows-1252 when it is not valid UTF-8). An archive\n"
                          "item takes --from once per file, each stored whole as one of its entries. A catalog\n"
                          "item takes --from DIR: the folder tree is scanned into its first group, and a second\n"
                          "line says how many folders (DIR itself included) and files it holds; folders that\n"
                          "cannot be read are listed without their contents and named on standard error.\n"
                          "--highlighter names a syntax item's language, one of %2; without it the\n"
                          "file's extension chooses (Text for any other).\n")
        .arg(typeNames.join(QStringLiteral(", ")), highlighterCaptions());
}

namespace {

// The result of reading both password sources, kept together so that execute can fail once on
// either of them.
struct NewItemPasswords
{
    QString newPassword;         // empty: unprotected
    ItemPasswords itemPasswords; // of the items above the new one
};

// The password source gives the new item's password; the passwords of the items above it come
// from a source of their own, lines "ID=password" as every other command reads them.
std::optional<NewItemPasswords> newItemPasswords(const QCommandLineParser& parser, const CommandIo& io)
{
    // The command name is handed to the helpers that check the lines.
    const QString command = QStringLiteral("add");
    const QString itemSource = QStringLiteral("item-password");
    NewItemPasswords passwords;
    // The new item's password is read only when one of its source options is set; without them
    // newPassword stays empty and the item is created unprotected.
    if (parser.isSet(QStringLiteral("password-file")) || parser.isSet(QStringLiteral("password-fd"))) {
        const std::optional<QStringList> lines = readPasswordLines(parser, io);
        if (!lines)
            return std::nullopt;
        const std::optional<QString> newPassword = passwordToSet(*lines, command, io);
        if (!newPassword)
            return std::nullopt;
        passwords.newPassword = *newPassword;
    }
    // This source is read whether or not its options were given, and a failure here refuses the
    // whole command.
    const std::optional<QStringList> itemLines = readPasswordLines(parser, io, itemSource);
    if (!itemLines)
        return std::nullopt;
    std::optional<ItemPasswords> given = ItemPasswords::parse(*itemLines, command, io);
    if (!given)
        return std::nullopt;
    passwords.itemPasswords = std::move(*given);
    return passwords;
}

} // namespace

// Each failing step reports through io and returns at once. Nothing is written until
// saveToolPackage, so an early return changes nothing on disk.
int AddCommand::execute(const QStringList& arguments, const CommandIo& io)
{
    QList<QCommandLineOption> optionList{
        QCommandLineOption(QStringLiteral("type"), QStringLiteral("Item type name."), QStringLiteral("TYPE")),
        QCommandLineOption(QStringLiteral("name"), QStringLiteral("Item name."), QStringLiteral("CAPTION")),
        QCommandLineOption(QStringLiteral("parent"), QStringLiteral("Parent item ID."), QStringLiteral("ID")),
        QCommandLineOption(QStringLiteral("icon"), QStringLiteral("Icon index."), QStringLiteral("N")),
        QCommandLineOption(QStringLiteral("language"), QStringLiteral("Text-encoding mode."), QStringLiteral("L")),
        QCommandLineOption(
            QStringLiteral("from"),
            QStringLiteral("A document's or a syntax item's content; an archive's file; a catalog's folder."),
            QStringLiteral("FILE")),
        QCommandLineOption(QStringLiteral("highlighter"), QStringLiteral("A syntax item's language."),
                           QStringLiteral("CAPTION")),
    };
    // Two sets of source options are offered: the unprefixed set for the new item's own password,
    // and the "item-password" set for the items above it.
    optionList << passwordSourceOptions() << passwordSourceOptions(QStringLiteral("item-password"));
    // The 1 is the single positional argument, the package path that options.positional(0) reads
    // later.
    CommandOptions options(*this, optionList, 1);
    if (!options.parse(arguments, io))
        return options.exitCode();
    const QCommandLineParser& parser = options.parser();
    // Both options are checked before anything else is read, so a bare "nwtool add PACKAGE" fails
    // without opening files.
    if (!parser.isSet(QStringLiteral("type")) || !parser.isSet(QStringLiteral("name"))) {
        io.error(QStringLiteral("nwtool add: --type and --name are required; see nwtool add --help"));
        return ExitFailure;
    }

    NewItemRequest request;
    request.caption = parser.value(QStringLiteral("name"));
    request.typeName = parser.value(QStringLiteral("type"));
    // The dialog turns an unknown name into a document; on a command line that is a typo.
    if (!itemKindNamed(request.typeName)) {
        io.error(QStringLiteral("nwtool add: unknown item type \"%1\"; see nwtool add --help").arg(request.typeName));
        return ExitFailure;
    }
    // Without --icon the request keeps its default, which the usage text describes as the type's
    // default icon.
    if (parser.isSet(QStringLiteral("icon"))) {
        const std::optional<int> icon = options.intOption(QStringLiteral("icon"), io);
        if (!icon)
            return options.exitCode();
        request.icon = *icon;
    }
    // Without --parent, parentId stays 0, and the lookup below treats 0 as no parent.
    if (parser.isSet(QStringLiteral("parent"))) {
        const std::optional<int> parent = options.intOption(QStringLiteral("parent"), io);
        if (!parent)
            return options.exitCode();
        request.parentId = *parent;
    }
    // The --language value overrides the setting only for this run; these settings go to
    // openForChange and are never written back.
    AppSettings settings = toolAppSettings();
    if (parser.isSet(QStringLiteral("language"))) {
        const std::optional<int> language = options.intOption(QStringLiteral("language"), io);
        if (!language)
            return options.exitCode();
        settings.language = *language;
    }
    // Passwords are read before the package is opened, so an empty password line fails with the
    // package untouched.
    const std::optional<NewItemPasswords> passwords = newItemPasswords(parser, io);
    if (!passwords)
        return ExitFailure;
    request.password = passwords->newPassword;

    ContentOptions contentOptions;
    contentOptions.fromFiles = parser.values(QStringLiteral("from"));
    if (parser.isSet(QStringLiteral("highlighter")))
        contentOptions.highlighter = parser.value(QStringLiteral("highlighter"));
    // The content sources are read and checked before opening, so a mistyped --from path fails
    // with nothing changed.
    const std::optional<ItemContent> content = contentFor(itemTypeFromName(request.typeName), contentOptions, io);
    if (!content)
        return ExitFailure;

    const QString path = options.positional(0);
    std::optional<ChangingPackage> changing = openForChange(path, settings, io);
    if (!changing)
        return ExitFailure;
    Package& package = changing->opened.package;
    // A parent must exist in the item list and must be reachable with the given item passwords; a
    // protected ancestor with no matching "ID=password" line refuses the add.
    if (request.parentId != 0) {
        const std::optional<TNodeData> parent = ReadItemRecordById(request.parentId, package.mainList());
        if (!parent) {
            io.error(QStringLiteral("%1: there is no item %2 to add to").arg(path).arg(request.parentId));
            return ExitFailure;
        }
        if (!mayReach(package, *parent, passwords->itemPasswords, io))
            return ExitFailure;
    }

    // createItem assigns the new ID and adds the record to the package's item list in memory only;
    // the save below writes it.
    const CreatedItem item = createItem(package, request);
    if (!item.ok) {
        io.error(QStringLiteral("nwtool add: %1").arg(item.error));
        return ExitFailure;
    }
    const TNodeData& created = item.data;
    // Every kind's content goes in with the item list's save: one commit, so a failure or a kill
    // leaves the package as it was, never a member without its item. An archive's files are
    // streamed in by that commit; a catalog's folder is scanned before it.
    const std::optional<QString> report = copyContentFiles(package, created, *content, io);
    // nullopt means the copy already reported its failure. Otherwise the string is an extra line
    // to print, empty when there is nothing to say.
    if (!report)
        return ExitFailure;
    // Staging comes after the copy so that the save below writes the item record and its content
    // in one commit.
    stageContent(package, created, *content);
    if (!saveToolPackage(package, io))
        return ExitFailure;
    // The ID is printed only after the save succeeds, so a script never gets an ID that is not in
    // the package.
    io.printLine(QString::number(created.ItemID));
    if (!report->isEmpty())
        io.printLine(*report);
    return ExitOk;
}

} // namespace nw::cli
