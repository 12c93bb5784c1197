#pragma once

#include <QMenu>

namespace nw::gui {

class RichEditor;

// The editor's pop-up menu `PopRich`: undo, the clipboard, and "Paste Special", which lets the
// user choose the clipboard format to paste.
class RichContextMenu : public QMenu
{
    Q_OBJECT

public:
    RichContextMenu(RichEditor& editor, QWidget* parent);

    void pasteSpecial();

private:
    RichEditor& editor_;
};

} // namespace nw::gui
