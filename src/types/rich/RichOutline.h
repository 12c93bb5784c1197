#pragma once

#include <QString>
#include <QTextFormat>

#include <vector>

namespace nw {

// A document as a list of blocks of formatted text, without QTextDocument, whose piece table
// makes each paragraph of a long document cost microseconds. It takes what RtfReader makes of
// text, character and paragraph formats, links and bullets, and splits blocks and merges
// fragments as QTextCursor does when it appends, so that RtfWriter writes from it the bytes it
// writes from the QTextDocument the same RTF reads into. Numbered lists, pictures and objects
// need Qt's document.
class RichOutline
{
public:
    struct Fragment
    {
        QTextCharFormat format;
        qsizetype start = 0; // in text()
        qsizetype length = 0;
    };
    struct Block
    {
        QTextBlockFormat format;
        QTextCharFormat charFormat; // as QTextBlock::charFormat: of the paragraph mark before it
        qsizetype firstFragment = 0;
        bool bulleted = false; // an item of a bulleted list
    };

    RichOutline();

    // As QTextCursor::insertText at the end: CR LF, CR, LF, the paragraph separator and Qt's frame
    // marks end the block and start one of the last block's format.
    void insertText(QStringView text, const QTextCharFormat& format);
    // As QTextCursor::insertBlock at the end.
    void insertBlock(const QTextBlockFormat& format, const QTextCharFormat& charFormat);
    void setLastBlockFormat(const QTextBlockFormat& format) { blocks_.back().format = format; }
    // Bulleted lists are told apart by nothing but their style, so the outline keeps no list.
    void setLastBlockBulleted() { blocks_.back().bulleted = true; }

    const std::vector<Block>& blocks() const { return blocks_; }
    const std::vector<Fragment>& fragments() const { return fragments_; }
    QStringView text() const { return text_; }
    // The fragments of block i run up to the first of block i + 1.
    qsizetype fragmentEnd(std::size_t block) const;

private:
    void insertFragment(QStringView text, const QTextCharFormat& format);

    std::vector<Block> blocks_;
    std::vector<Fragment> fragments_;
    QString text_;
};

} // namespace nw
