#include "CatalogPrinting.h"

#include "CommandOptions.h"

#include "types/catalog/CatalogDate.h"
#include "types/catalog/CatalogStorage.h"
#include "types/catalog/CatalogWalk.h"

#include <vector>

namespace nw::cli {

namespace {

// Printed in pieces: a catalog of a whole disc is millions of lines.
constexpr qsizetype flushAt = 1 << 16;

QString kindOf(const rCatalogSub& entry)
{
    switch (entry.kind) {
    case CatalogEntryKind::Group:
        return QStringLiteral("group");
    case CatalogEntryKind::Folder:
        return QStringLiteral("folder");
    case CatalogEntryKind::File:
        break;
    }
    return QStringLiteral("file");
}

// A scan records 0 for a time it could not read. Day numbers are local time already: printed as
// they stand, a time in the hour a clock change skips stays as recorded.
QString timeOf(const rCatalogSub& entry)
{
    if (entry.isGroup() || entry.FDate == 0)
        return {};
    const LocalDayTime moment = localDayTimeFromDelphi(entry.FDate);
    if (!moment.date.isValid())
        return {};
    return moment.date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('T') +
           moment.time.toString(QStringLiteral("HH:mm:ss"));
}

} // namespace

int printCatalog(Package& package, const TNodeData& item, const PrintChoices&, const CommandIo& io)
{
    CatalogStorage storage(package);
    if (const Outcome loaded = storage.LoadCatalog(item); !loaded.ok) {
        io.error(loaded.error);
        return ExitFailure;
    }
    const CatalogDocument& catalog = *storage.catalog();
    // paths[d]: the path of the entry last met at depth d.
    std::vector<QString> paths;
    QString text;
    walkCatalog(catalog, [&](const rCatalogSub& entry, int depth) {
        paths.resize(size_t(depth));
        paths.push_back(depth == 0 ? entry.Name : paths.back() + QLatin1Char('/') + entry.Name);
        const QString note = entry.isGroup() ? catalog.ReadGroup(entry.GroupIndex)->Description : entry.Note;
        text += tsvLine({kindOf(entry), paths.back(), QString::number(entry.Size), timeOf(entry), note});
        if (text.size() >= flushAt) {
            io.print(text);
            text.clear();
        }
    });
    io.print(text);
    return ExitOk;
}

} // namespace nw::cli
