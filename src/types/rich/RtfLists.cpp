/*
 * Builds list levels from the list table and the override table as the reader feeds their control
 * words, then turns a paragraph's list and level numbers into an RtfListLevel and numbers the
 * paragraphs of each list. The setters of RtfListTable act on the list, level or override begun
 * last and do nothing before one is begun, so the reader must call them in the order the words
 * come. appendLevelText gathers a level's text until finishLevelText turns it into the current
 * level's style, prefix and suffix. RtfListNumbering keeps one open run per list and level, and
 * each run becomes one Qt list.
 */
#include "RtfLists.h"

#include <QTextListFormat>

#include <algorithm>

namespace nw {

namespace {

// Upper bound of start numbers; override starts are kept one higher, so they stay at most 32768.
constexpr int maxStart = 32767;

// The RTF number formats Qt lists can draw map to their style; 0 for any other makes level()
// report the level as not showable.
int styleOfFormat(int nfc)
{
    switch (nfc) {
    case 0:
        return QTextListFormat::ListDecimal;
    case 1:
        return QTextListFormat::ListUpperRoman;
    case 2:
        return QTextListFormat::ListLowerRoman;
    case 3:
        return QTextListFormat::ListUpperAlpha;
    case 4:
        return QTextListFormat::ListLowerAlpha;
    case 23:
        return QTextListFormat::ListDisc;
    default:
        return 0; // ordinals, words, leading zeros, no number: shown by the paragraph's list text
    }
}

// Characters 0 to 8 in a level text stand for the numbers of levels one to nine, not for literal
// text.
bool isPlaceholder(char16_t c)
{
    return c < RtfListTable::levelCount;
}

} // namespace

// At most 4096 lists are kept; after that no entry is added and the following words of the list
// table act on the last one kept.
void RtfListTable::beginList()
{
    if (lists_.size() < 4096)
        lists_.emplace_back();
}

void RtfListTable::setListId(int id)
{
    if (!lists_.empty())
        lists_.back().id = id;
}

// levelsRead counts every level begun, so a tenth and any later level all fall on the ninth slot;
// null before the first list or level.
RtfListLevel* RtfListTable::currentLevel()
{
    if (lists_.empty() || lists_.back().levelsRead == 0)
        return nullptr;
    return &lists_.back().levels[std::size_t(std::min(lists_.back().levelsRead, levelCount) - 1)];
}

void RtfListTable::beginLevel()
{
    if (lists_.empty())
        return;
    ++lists_.back().levelsRead;
    levelFormat_ = 0;
    if (RtfListLevel* level = currentLevel())
        *level = RtfListLevel{QTextListFormat::ListDecimal, 1, {}, QStringLiteral(".")};
}

void RtfListTable::setLevelFormat(int nfc)
{
    levelFormat_ = nfc;
    // An unknown format gives style 0, and level() then gives null for this level.
    if (RtfListLevel* level = currentLevel())
        level->style = styleOfFormat(nfc);
}

void RtfListTable::setLevelStart(int start)
{
    if (RtfListLevel* level = currentLevel())
        level->start = std::clamp(start, 0, maxStart);
}

void RtfListTable::appendLevelText(char16_t c)
{
    if (levelText_.size() < 256)
        levelText_.append(QChar(c));
}

// "\'02\'00." is two characters: the first level's number and a full stop. Only the number of the
// level itself can be shown; the numbers of the levels above it ("1.2.") are left out.
void RtfListTable::finishLevelText()
{
    QString text = levelText_;
    levelText_.clear();
    RtfListLevel* level = currentLevel();
    if (!level || text.isEmpty())
        return;
    // The first character counts the characters after it, limited to those present: a count of 5
    // with two characters after it keeps two.
    const int length = std::min<int>(text.front().unicode(), int(text.size()) - 1);
    text = text.mid(1, length);
    // A bullet level's text is its mark: a few marks make it a circle or a square, any other stays
    // a disc.
    if (level->style == QTextListFormat::ListDisc) {
        const char16_t mark = text.isEmpty() ? 0 : text.front().unicode();
        if (mark == u'o' || mark == 0x25E6)
            level->style = QTextListFormat::ListCircle;
        else if (mark == 0xA7 || mark == 0xF0A7 || mark == 0x25AA || mark == 0x25A0)
            level->style = QTextListFormat::ListSquare;
        return;
    }
    // Prefix and suffix are what lies before the first and after the last placeholder: "(\'00)"
    // gives "(" and ")", while "\'00.\'01." for the second level gives no prefix and ".".
    qsizetype first = -1;
    qsizetype last = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isPlaceholder(text[i].unicode())) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first < 0) { // a level without a number shows its text alone: not a Qt list
        level->style = 0;
        return;
    }
    level->prefix = text.left(first);
    level->suffix = text.mid(last + 1);
}

void RtfListTable::beginOverride()
{
    if (overrides_.size() < 4096)
        overrides_.emplace_back();
}

void RtfListTable::setOverrideListId(int id)
{
    if (!overrides_.empty())
        overrides_.back().listId = id;
}

void RtfListTable::setOverrideNumber(int ls)
{
    if (!overrides_.empty())
        overrides_.back().ls = ls;
}

void RtfListTable::beginOverrideLevel()
{
    if (!overrides_.empty())
        ++overrides_.back().levelsRead;
}

void RtfListTable::setOverrideStart(int start)
{
    // Start words before the first "\lfolevel" or after the ninth are ignored.
    if (overrides_.empty() || overrides_.back().levelsRead == 0 || overrides_.back().levelsRead > levelCount)
        return;
    // Kept one above the start, so that 0 means "the list's own".
    overrides_.back().starts[std::size_t(overrides_.back().levelsRead - 1)] = std::clamp(start, 0, maxStart) + 1;
}

const RtfListLevel* RtfListTable::level(int ls, int ilvl) const
{
    // Both tables are searched from the end, so a later entry with the same number wins over an
    // earlier one.
    const auto override =
        std::find_if(overrides_.rbegin(), overrides_.rend(), [ls](const Override& each) { return each.ls == ls; });
    if (override == overrides_.rend())
        return nullptr;
    const auto list =
        std::find_if(lists_.rbegin(), lists_.rend(), [&](const List& each) { return each.id == override->listId; });
    if (list == lists_.rend())
        return nullptr;
    // The level is clamped to 0..8; a level the list did not define, or one of style 0, gives
    // null.
    const std::size_t index = std::size_t(std::clamp(ilvl, 0, levelCount - 1));
    if (int(index) >= list->levelsRead || list->levels[index].style == 0)
        return nullptr;
    // An overridden start is returned through this per-thread copy, so the pointer holds only
    // until the next such lookup on the same thread.
    static thread_local RtfListLevel overridden;
    if (override->starts[index] == 0)
        return &list->levels[index];
    overridden = list->levels[index];
    overridden.start = override->starts[index] - 1;
    return &overridden;
}

RtfListNumbering::Item RtfListNumbering::add(int ls, int level, int style, int start)
{
    // A higher level ends the lower ones of its list: their numbers start anew after it.
    open_.erase(std::remove_if(open_.begin(), open_.end(),
                               [&](const OpenRun& run) { return run.ls == ls && run.level > level; }),
                open_.end());
    // The same list and level with the same style continue their run: after add(1, 0, Decimal, 1)
    // gives run 0, number 1, a second such call gives run 0, number 2.
    auto same = std::find_if(open_.begin(), open_.end(),
                             [&](const OpenRun& run) { return run.ls == ls && run.level == level; });
    if (same != open_.end() && same->style == style)
        return Item{same->run, false, same->next++};
    // A new style at that level ends the old run; the new run takes the next run number and counts
    // on from start.
    if (same != open_.end())
        open_.erase(same);
    open_.push_back(OpenRun{ls, level, style, runs_, start + 1});
    return Item{runs_++, true, start};
}

void RtfListNumbering::addOther()
{
    // Only "\pn" runs (ls 0) end; runs of "\lsN" lists go on across the paragraph.
    open_.erase(std::remove_if(open_.begin(), open_.end(), [](const OpenRun& run) { return run.ls == 0; }),
                open_.end());
}

QString RtfListNumbering::numberText(int style, int number)
{
    switch (style) {
    case QTextListFormat::ListLowerAlpha:
    case QTextListFormat::ListUpperAlpha: {
        if (number <= 0)
            return QString::number(number);
        const char16_t base = style == QTextListFormat::ListLowerAlpha ? u'a' : u'A';
        QString letters;
        // Letters count without a zero digit: 1 is "a", 26 is "z", 27 is "aa" (27 becomes 26,
        // giving "a", then 1 becomes 0, giving "a"); 0 and negatives stay digits.
        for (int rest = number; rest > 0; rest /= 26) {
            --rest;
            letters.prepend(QChar(char16_t(base + rest % 26)));
        }
        return letters;
    }
    case QTextListFormat::ListLowerRoman:
    case QTextListFormat::ListUpperRoman: {
        // Roman numerals only from 1 to 4999, built greedily from the largest value: 14 is "x"
        // then "iv"; any other number stays in digits.
        if (number <= 0 || number >= 5000)
            return QString::number(number);
        static const std::pair<int, const char*> numerals[] = {
            {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
            {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
        QString roman;
        int rest = number;
        for (const auto& [value, letters] : numerals) {
            for (; rest >= value; rest -= value)
                roman += QLatin1String(letters);
        }
        return style == QTextListFormat::ListUpperRoman ? roman.toUpper() : roman;
    }
    default:
        return QString::number(number);
    }
}

} // namespace nw
