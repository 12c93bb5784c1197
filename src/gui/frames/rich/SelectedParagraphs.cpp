/*
 * Finds the paragraph where a selection starts and rewrites the formats of the paragraphs it
 * covers, walking block by block up to the block that holds the selection end.
 */
#include "gui/frames/rich/SelectedParagraphs.h"

#include <QTextCursor>
#include <QTextDocument>

namespace nw::gui {

QTextBlock firstSelectedParagraph(const QTextCursor& cursor)
{
    return cursor.document()->findBlock(cursor.selectionStart());
}

void changeSelectedParagraphs(const QTextCursor& cursor, const std::function<void(QTextBlockFormat&)>& change)
{
    QTextDocument* document = cursor.document();
    const QTextBlock last = document->findBlock(cursor.selectionEnd());
    QTextCursor editor(document);
    bool editing = false;
    for (QTextBlock block = firstSelectedParagraph(cursor); block.isValid(); block = block.next()) {
        const QTextBlockFormat before = block.blockFormat();
        QTextBlockFormat after = before;
        change(after);
        if (after != before) {
            // The edit block opens only at the first real change, so a walk that changes nothing
            // adds no undo step.
            if (!editing) {
                editor.beginEditBlock();
                editing = true;
            }
            editor.setPosition(block.position());
            editor.setBlockFormat(after);
        }
        if (block == last)
            break;
    }
    if (editing)
        editor.endEditBlock();
}

} // namespace nw::gui
