#pragma once

#include <QString>

#include <array>
#include <vector>

namespace nw {

// One level of a numbered or bulleted list as RTF describes it, mapped to what Qt's lists show.
struct RtfListLevel
{
    int style = 0; // a QTextListFormat::Style; 0: a numbering Qt cannot show
    int start = 1;
    QString prefix; // the level text before and after this level's number
    QString suffix = QStringLiteral(".");
};

// The list table ("\listtable": the lists' levels) and the override table ("\listoverridetable":
// the "\lsN" numbers paragraphs refer to, each naming a list and perhaps other start numbers),
// filled as the reader meets their control words.
class RtfListTable
{
public:
    static constexpr int levelCount = 9;

    void beginList();
    void setListId(int id);
    void beginLevel();
    void setLevelFormat(int nfc);
    void setLevelStart(int start);
    // The level text: its length byte, literal characters and the placeholders of the levels'
    // numbers ("\'00" for the first level), as "\leveltext" holds them.
    void appendLevelText(char16_t c);
    void finishLevelText();

    void beginOverride();
    void setOverrideListId(int id);
    void setOverrideNumber(int ls);
    void beginOverrideLevel();
    void setOverrideStart(int start);

    // The level a paragraph with "\lsN\ilvlL" is an item of, or null when the list cannot be shown
    // as a Qt list (unknown list, or a numbering such as ordinals or leading zeros).
    const RtfListLevel* level(int ls, int ilvl) const;

private:
    struct List
    {
        int id = 0;
        std::array<RtfListLevel, levelCount> levels;
        int levelsRead = 0;
        bool bulletText = false;
    };
    struct Override
    {
        int listId = 0;
        int ls = 0;
        std::array<int, levelCount> starts{}; // 0: the list's own start
        int levelsRead = 0;
    };
    RtfListLevel* currentLevel();

    std::vector<List> lists_;
    std::vector<Override> overrides_;
    QString levelText_;
    int levelFormat_ = 0;
};

// Which list each numbered paragraph joins and the number it shows. RTF numbers by list and level:
// an item continues the numbering of its level across other paragraphs, and an item of a higher
// level starts the lower levels anew. Each run of numbers is one Qt list.
class RtfListNumbering
{
public:
    struct Item
    {
        int run = -1; // the Qt list: runs are numbered from 0 in the order they start
        bool newRun = false;
        int number = 0; // the item's own number
    };

    // An item of list `ls` (0 for the older "\pn" paragraphs) at a level with that style and start.
    Item add(int ls, int level, int style, int start);
    // A paragraph outside any list: older "\pn" numbering starts anew after one.
    void addOther();

    // The number as text: 3 as "3", "c", "C", "iii" or "III" by the list style.
    static QString numberText(int style, int number);

private:
    struct OpenRun
    {
        int ls = 0;
        int level = 0;
        int style = 0;
        int run = 0;
        int next = 1;
    };
    std::vector<OpenRun> open_;
    int runs_ = 0;
};

} // namespace nw
