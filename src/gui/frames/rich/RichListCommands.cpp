/*
 * Turns paragraphs into list items and moves items between levels, keeping each level as its own
 * Qt list whose level is read with richListLevel. toggleList and changeLevel both work on a copy
 * of the editor's caret cursor, check editor_.canChange before touching the text, and wrap their
 * steps in one edit block so a single undo reverts them. After each change the affected items get
 * their labels again through updateOwnListLabel, one by one or for a whole list through
 * updateLabels. styleBelow and styleAbove walk the same three-style cycles in opposite directions.
 */
#include "RichListCommands.h"

#include "RichEditor.h"

#include "types/rich/RichFormat.h"
#include "types/rich/RichListLabels.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>

namespace nw::gui {

namespace {

// Levels count from 0, so nine levels exist; changeLevel refuses to go past this one but still
// reports the key as used.
constexpr int deepestLevel = 8;

// Example: styleAbove(ListLowerAlpha) steps LowerAlpha to LowerRoman, then LowerRoman to Decimal.
QTextListFormat::Style styleAbove(QTextListFormat::Style style)
{
    QTextListFormat::Style above = style;
    // The cycle below has three styles: two steps down is one step up.
    for (int step = 0; step < 2; ++step)
        above = RichListCommands::styleBelow(above);
    return above;
}

// The list of the nearest item before the block at that level, when only deeper items or other
// lists' items stand between them.
QTextList* listBefore(const QTextBlock& block, int level)
{
    for (QTextBlock before = block.previous(); before.isValid(); before = before.previous()) {
        const QTextList* list = before.textList();
        if (!list)
            return nullptr;
        // Example, looking for level 1: the blocks before are A (level 0), B (level 1), C (level
        // 2). C is deeper and skipped, and B's list is returned. Had A come first, its shallower
        // level would end the search with no list.
        const int itsLevel = richListLevel(list->format());
        if (itsLevel == level)
            return const_cast<QTextList*>(list);
        if (itsLevel < level)
            return nullptr;
    }
    return nullptr;
}

} // namespace

// Anything other than the three bullet styles and an undefined style counts as numbered, so
// decimal, letter and roman styles all do.
bool RichListCommands::isNumbered(QTextListFormat::Style style)
{
    return style != QTextListFormat::ListDisc && style != QTextListFormat::ListCircle &&
           style != QTextListFormat::ListSquare && style != QTextListFormat::ListStyleUndefined;
}

// Numbered cycle: Decimal, LowerAlpha, LowerRoman, then back to Decimal through the default.
// UpperAlpha shares LowerAlpha's next style. Any style not listed, ListStyleUndefined and
// UpperRoman included, also goes to Decimal.
QTextListFormat::Style RichListCommands::styleBelow(QTextListFormat::Style style)
{
    switch (style) {
    case QTextListFormat::ListDisc:
        return QTextListFormat::ListCircle;
    case QTextListFormat::ListCircle:
        return QTextListFormat::ListSquare;
    case QTextListFormat::ListSquare:
        return QTextListFormat::ListDisc;
    case QTextListFormat::ListDecimal:
        return QTextListFormat::ListLowerAlpha;
    case QTextListFormat::ListLowerAlpha:
    case QTextListFormat::ListUpperAlpha:
        return QTextListFormat::ListLowerRoman;
    default:
        return QTextListFormat::ListDecimal;
    }
}

void RichListCommands::removeFromLists(QTextCursor& cursor)
{
    QTextDocument* document = cursor.document();
    // The block holding the selection's end is found first, so the loop can stop on it inclusively
    // even when start and end share a block.
    const QTextBlock last = document->findBlock(cursor.selectionEnd());
    for (QTextBlock block = document->findBlock(cursor.selectionStart()); block.isValid(); block = block.next()) {
        if (QTextList* list = block.textList())
            list->remove(block);
        QTextCursor each(block);
        // Every paragraph in the range loses its indent, whether or not it was a list item.
        QTextBlockFormat format = block.blockFormat();
        format.setIndent(0);
        each.setBlockFormat(format);
        updateOwnListLabel(each);
        if (block == last)
            break;
    }
}

void RichListCommands::updateLabels(const QTextList& list)
{
    for (int i = 0; i < list.count(); ++i) {
        QTextCursor item(list.item(i));
        updateOwnListLabel(item);
    }
}

// Three cases: the caret's list already has this style, and the selected paragraphs leave all
// lists; it has another style, and the whole list (not only the selection) changes; or there is no
// list, and the selection becomes a new one.
void RichListCommands::toggleList(QTextListFormat::Style style)
{
    QTextCursor cursor = editor_.textCursor();
    if (!editor_.canChange(cursor))
        return;
    cursor.beginEditBlock();
    if (QTextList* list = cursor.currentList()) {
        QTextListFormat format = list->format();
        if (format.style() == style) {
            removeFromLists(cursor);
        } else {
            // A list of the other kind turns into this one, numbers counted from 1 again.
            format.setStyle(style);
            format.clearProperty(QTextFormat::ListNumberPrefix);
            format.clearProperty(QTextFormat::ListNumberSuffix);
            format.clearProperty(RichListStart);
            list->setFormat(format);
            updateLabels(*list);
        }
    } else {
        QTextListFormat format;
        format.setStyle(style);
        // The list sits one indent step deeper than the paragraph. Example: a paragraph at indent
        // 0 gives a list at indent 1.
        format.setIndent(cursor.blockFormat().indent() + 1);
        updateLabels(*cursor.createList(format));
    }
    cursor.endEditBlock();
}

// Returns true whenever the caret's list item may change, even when the level limit stops the
// move. It returns false only when there is no list or the text is locked.
bool RichListCommands::changeLevel(int step)
{
    QTextCursor cursor = editor_.textCursor();
    QTextList* list = cursor.currentList();
    if (!list || !editor_.canChange(cursor))
        return false;
    const QTextListFormat format = list->format();
    const int level = richListLevel(format);
    // Example: a level-0 item with step -1 gives target -1. It is removed from its list, joins
    // nothing and becomes a plain paragraph at indent 0.
    const int target = level + step;
    if (target > deepestLevel)
        return true;
    cursor.beginEditBlock();
    // Taken before the removal, so the same paragraph can be joined to another list or get a new
    // one below.
    const QTextBlock block = cursor.block();
    list->remove(block);
    // Qt hands the list's indent to the paragraph it removes; the new list brings its own.
    QTextBlockFormat plain = cursor.blockFormat();
    plain.setIndent(0);
    cursor.setBlockFormat(plain);
    // When an earlier list at the target level is reachable through listBefore, the item joins it
    // and its numbering continues. Otherwise a new list is made with the next or previous style.
    if (QTextList* joined = target < 0 ? nullptr : listBefore(block, target)) {
        joined->add(block);
    } else if (target >= 0) {
        QTextListFormat other;
        other.setStyle(step > 0 ? styleBelow(format.style()) : styleAbove(format.style()));
        // The indent is clamped at 0 when moving up from a list that has no indent of its own.
        other.setIndent(std::max(0, format.indent() + step));
        // Only levels above 0 are written as RichListLevel. A new first-level list carries no such
        // property.
        if (target > 0)
            other.setProperty(RichListLevel, target);
        cursor.createList(other);
    }
    updateOwnListLabel(cursor);
    cursor.endEditBlock();
    return true;
}

} // namespace nw::gui
