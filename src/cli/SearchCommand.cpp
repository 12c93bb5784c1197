/*
 * nwtool search. readArguments builds a SearchOptions from TEXT, --case, --whole and --kinds
 * before the package is opened. executeOnPackage adds the sort order from the settings, runs
 * ItemSearch::findAll with an access check built from the item passwords, and prints each hit as
 * one tab-separated line. Problems returned by findAll are reported after the hits, and the exit
 * code depends only on whether anything was found.
 */
#include "SearchCommand.h"

#include "types/search/ItemSearch.h"

namespace nw::cli {

QString SearchCommand::usage() const
{
    return QStringLiteral("Usage: nwtool search PACKAGE TEXT [--case] [--whole] [--kinds LIST]\n"
                          "                     [--password-fd N | --password-file F]\n"
                          "Prints every place TEXT is found, one tab-separated line each: the item's ID, the kind of\n"
                          "place (caption, document, contact, calendar, syntax, spreadsheet, archive, catalog), the\n"
                          "item's path of captions joined with \"/\" and the text around the hit (40 characters on\n"
                          "either side), escaped as tree --tsv escapes. Exit 0 with hits, 1 without.\n"
                          "  --case         letter case must match\n"
                          "  --whole        captions must match whole; in texts the hit must be a whole word\n"
                          "  --kinds LIST   where to look, names separated by commas (default: everywhere)\n"
                          "A protected item, and everything below it, is searched only when the password source holds\n"
                          "a line \"ID=password\" for it.\n");
}

namespace {

std::optional<std::set<SearchKind>> kindsNamed(const QString& list, const CommandIo& io)
{
    // With no --kinds, or an empty value, every kind is searched.
    if (list.isEmpty())
        return allSearchKinds();
    std::set<SearchKind> kinds;
    // Empty parts are skipped and each name is trimmed, so "document, ,contact" names two kinds. A
    // single unknown name rejects the whole list.
    for (const QString& name : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const std::optional<SearchKind> kind = searchKindNamed(name.trimmed());
        if (!kind) {
            io.error(QStringLiteral("nwtool search: \"%1\" is no kind to search; the kinds are caption, document, "
                                    "contact, calendar, syntax, spreadsheet, archive and catalog")
                         .arg(name.trimmed()));
            return std::nullopt;
        }
        kinds.insert(*kind);
    }
    return kinds;
}

} // namespace

PackageCommand::Shape SearchCommand::shape() const
{
    return Shape{
        {
            QCommandLineOption(QStringLiteral("case"), QStringLiteral("Letter case must match.")),
            QCommandLineOption(QStringLiteral("whole"), QStringLiteral("Whole captions and words only.")),
            QCommandLineOption(QStringLiteral("kinds"), QStringLiteral("Where to look."), QStringLiteral("LIST")),
        },
        2};
}

bool SearchCommand::readArguments(const CommandOptions& options, const CommandIo& io)
{
    // search_ is reset first so that no field from an earlier parse carries over.
    search_ = SearchOptions();
    // positional(1) is TEXT, since positional(0) is the package.
    search_.text = options.positional(1);
    if (search_.text.isEmpty()) {
        io.error(QStringLiteral("nwtool search: the text to find is empty"));
        return false;
    }
    search_.caseSensitive = options.parser().isSet(QStringLiteral("case"));
    search_.wholeWords = options.parser().isSet(QStringLiteral("whole"));
    const std::optional<std::set<SearchKind>> kinds = kindsNamed(options.parser().value(QStringLiteral("kinds")), io);
    if (!kinds)
        return false;
    search_.kinds = *kinds;
    return true;
}

int SearchCommand::executeOnPackage(const PackageContext& context, const CommandIo& io)
{
    Package& package = context.package();
    // The sort order is set here rather than in readArguments because the settings reach the
    // command only through the context.
    search_.sortType = context.settings.sortType;
    const QString passPhrase = package.options().passPhrase;
    // findAll asks this check for each item; the decision comes from the passwords through
    // accessTo, using the package's pass phrase.
    const SearchAccess mayRead = [&](const TNodeData& item) {
        return ItemPasswords::mayRead(context.passwords.accessTo(item, passPhrase));
    };
    int hits = 0;
    const QStringList problems = ItemSearch::findAll(package, search_, mayRead, [&](const SearchHit& hit) {
        ++hits;
        // Each hit is printed at once as findAll reports it, so output appears before the search
        // ends.
        io.print(tsvLine({QString::number(hit.itemId), searchKindName(hit.kind), hit.path, hit.context}));
        return true;
    });
    for (const QString& problem : problems)
        io.error(problem);
    // Only the hit count decides the exit. For example, three hits plus a reported problem still
    // give ExitOk, and no hits give ExitProblemsFound.
    return hits > 0 ? ExitOk : ExitProblemsFound;
}

} // namespace nw::cli
