/*
 * Copies a document's paragraph and fragment structure by appending as a QTextCursor at the end
 * would. All text lives in one string that fragments index by start and length. Each block stores
 * its first fragment's index. The constructor adds an empty block, so a last block always exists
 * to append to.
 */
#include "RichOutline.h"

namespace nw {

RichOutline::RichOutline()
{
    blocks_.push_back(Block{});
}

qsizetype RichOutline::fragmentEnd(std::size_t block) const
{
    // The last block's fragments run to the end of the list.
    return block + 1 < blocks_.size() ? blocks_[block + 1].firstFragment : qsizetype(fragments_.size());
}

void RichOutline::insertText(QStringView text, const QTextCharFormat& format)
{
    const QTextBlockFormat blockFormat = blocks_.back().format;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const qsizetype end = i;
        // CR LF counts as one break, so "a\r\nb" gives blocks "a" and "b" with none between.
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        if (c != u'\n' && c != u'\r' && c != QChar::ParagraphSeparator && c != 0xFDD0 && c != 0xFDD1)
            continue;
        if (end > start)
            insertFragment(text.sliced(start, end - start), format);
        insertBlock(blockFormat, format);
        start = i + 1;
    }
    if (start < text.size())
        insertFragment(text.sliced(start), format);
}

void RichOutline::insertBlock(const QTextBlockFormat& format, const QTextCharFormat& charFormat)
{
    blocks_.push_back(Block{format, charFormat, qsizetype(fragments_.size())});
}

void RichOutline::insertFragment(QStringView text, const QTextCharFormat& format)
{
    // Qt merges text into the block's last fragment when the formats are equal.
    const bool inBlock = qsizetype(fragments_.size()) > blocks_.back().firstFragment;
    // A new fragment is only merged within the current block, never across a break.
    if (inBlock && fragments_.back().format == format) {
        fragments_.back().length += text.size();
    } else {
        fragments_.push_back(Fragment{format, text_.size(), text.size()});
    }
    text_.append(text);
}

} // namespace nw
