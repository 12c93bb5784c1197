/*
 * Lists, once, each item kind whose content is searched, with its item type and a factory that
 * builds its searcher on the search's context; kindSearcherFor finds a row by item type with a
 * linear scan.
 */
#include "KindSearchers.h"

#include "ArchiveSearcher.h"
#include "CalendarSearcher.h"
#include "CatalogSearcher.h"
#include "ContactSearcher.h"
#include "DocumentSearcher.h"
#include "SpreadsheetSearcher.h"
#include "SyntaxSearcher.h"

namespace nw {

namespace {

template <typename Searcher> std::unique_ptr<KindSearcher> make(SearchContext& context)
{
    return std::make_unique<Searcher>(context);
}

} // namespace

const std::vector<KindSearcherEntry>& kindSearchers()
{
    // Built on first use and kept for the program's life, so the pointers kindSearcherFor returns
    // into it stay valid.
    static const std::vector<KindSearcherEntry> table = {
        {SearchKind::Document, DocumentItem, &make<DocumentSearcher>, true},
        {SearchKind::Contact, ContactItem, &make<ContactSearcher>},
        {SearchKind::Calendar, CalendarItem, &make<CalendarSearcher>},
        {SearchKind::Syntax, SyntaxItem, &make<SyntaxSearcher>},
        {SearchKind::Archive, ArchiveItem, &make<ArchiveSearcher>},
        {SearchKind::Spreadsheet, SpreadsheetItem, &make<SpreadsheetSearcher>},
        {SearchKind::Catalog, CatalogItem, &make<CatalogSearcher>},
    };
    return table;
}

const KindSearcherEntry* kindSearcherFor(qint32 itemType)
{
    for (const KindSearcherEntry& entry : kindSearchers()) {
        if (entry.itemType == itemType)
            return &entry;
    }
    return nullptr;
}

} // namespace nw
