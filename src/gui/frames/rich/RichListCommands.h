#pragma once

#include <QTextListFormat>

class QTextCursor;
class QTextList;

namespace nw::gui {

class RichEditor;

// Bulleted and numbered lists of the document editor: making paragraphs items of a list of a
// style, and moving items a level down or up (Tab and Shift+Tab in a list item). Each level of a
// list is a Qt list of its own, indented one step further than the level above.
class RichListCommands
{
public:
    explicit RichListCommands(RichEditor& editor) : editor_(editor) {}

    // The selected paragraphs become items of a list of that style; when they already are, they
    // become plain paragraphs again. A list of another style takes the new one.
    void toggleList(QTextListFormat::Style style);
    // The caret's list item one level deeper (+1) or higher (-1); from the first level up it
    // leaves the list. False when the caret is in no list item or the text may not change.
    bool changeLevel(int step);

    static bool isNumbered(QTextListFormat::Style style);
    // The style an item takes one level below an item of `style`: 1. a. i. and • ◦ ▪ in turn.
    static QTextListFormat::Style styleBelow(QTextListFormat::Style style);

private:
    void removeFromLists(QTextCursor& cursor);
    // The items of the list marked for their numbers as its style and start ask.
    static void updateLabels(const QTextList& list);

    RichEditor& editor_;
};

} // namespace nw::gui
