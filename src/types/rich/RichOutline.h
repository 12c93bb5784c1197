#pragma once

#include <QString>
#include <QTextFormat>

#include <vector>

namespace nw {

// A document as a list of blocks of formatted text, without QTextDocument, whose piece table
// makes each paragraph of a long document cost microseconds. It takes what RtfReader makes of
// text, character and paragraph formats, links and bullets, and splits blocks and merges
// fragments as QTextCursor does when it appends, so that RtfWriter writes from it the bytes it
// writes from the QTextDocument the same RTF reads into. Tables, pictures and objects need Qt's
// document.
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
        int listRun = -1; // an item of that list
    };
    // A list: what its Qt list format would say.
    struct ListRun
    {
        int style = 0; // a QTextListFormat::Style
        int level = 0;
        int start = 1;
        QString prefix;
        QString suffix;
    };

    RichOutline();

    // As QTextCursor::insertText at the end: CR LF, CR, LF, the paragraph separator and Qt's frame
    // marks end the block and start one of the last block's format.
    void insertText(QStringView text, const QTextCharFormat& format);
    // As QTextCursor::insertBlock at the end.
    void insertBlock(const QTextBlockFormat& format, const QTextCharFormat& charFormat);
    void setLastBlockFormat(const QTextBlockFormat& format) { blocks_.back().format = format; }
    // Lists are kept by their runs of numbers (RtfListNumbering); an item's number is counted from
    // the run's start.
    int addListRun(const ListRun& run)
    {
        listRuns_.push_back(run);
        return int(listRuns_.size()) - 1;
    }
    void setLastBlockListItem(int run) { blocks_.back().listRun = run; }
    const std::vector<ListRun>& listRuns() const { return listRuns_; }

    const std::vector<Block>& blocks() const { return blocks_; }
    const std::vector<Fragment>& fragments() const { return fragments_; }
    QStringView text() const { return text_; }
    // The fragments of block i run up to the first of block i + 1.
    qsizetype fragmentEnd(std::size_t block) const;

private:
    void insertFragment(QStringView text, const QTextCharFormat& format);

    std::vector<Block> blocks_;
    std::vector<Fragment> fragments_;
    std::vector<ListRun> listRuns_;
    QString text_;
};

} // namespace nw
