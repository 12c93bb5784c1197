#pragma once

#include "KindSearcher.h"

#include "types/rich/RichStorage.h"

#include <QByteArray>
#include <QSet>

namespace nw {

// Document items: the text of the rich member as the editor shows it (deciphered for a protected
// item the search may read), or the old content of the item's record.
class DocumentSearcher : public KindSearcher
{
public:
    explicit DocumentSearcher(SearchContext& context);
    void search(const TNodeData& item, const ContentHits& found) override;
    bool readsAhead() const override { return true; }
    PreparedContent readAhead(const TNodeData& item, MemberReadSession& members) const override;
    QString memberReadAhead(const TNodeData& item) const override;
    void searchPrepared(const TNodeData& item, const PreparedContent& prepared, const ContentHits& found) override;

    // The document's text as the editor's find sees it.
    static QString searchableText(const RichStorage::Content& content);

private:
    // The text of the content, or nothing when a quick look at the RTF shows that its text cannot
    // hold the search text.
    QString textToSearch(const RichStorage::Content& content) const;

    RichStorage storage_;
    QSet<qint32> legacy_;
    // The letters every text holding the search text must show (lower case when case does not
    // count); empty when the search text is not made of ASCII letters alone.
    QByteArray letters_;
};

} // namespace nw
