#pragma once

#include <QObject>

class QMenu;
class QTextTable;
class QWidget;

namespace nw::gui {

class RichEditor;

// The tables of the document editor: inserting one (rows × columns), adding and deleting rows and
// columns, merging and splitting cells, and moving between cells with Tab and Shift+Tab.
class RichTableCommands : public QObject
{
    Q_OBJECT

public:
    RichTableCommands(RichEditor& editor, QWidget* parent);

    // The table menu `popTable`: its commands are enabled by where the caret is when it opens.
    QMenu* menu() const { return menu_; }

    // Asks for rows and columns ("Insert Table") and inserts the table at the caret.
    void insertTableAsked();
    void insertTable(int rows, int columns);
    void insertRow(bool below);
    void insertColumn(bool right);
    void deleteRows();
    void deleteColumns();
    void mergeCells();
    void splitCell();
    // Tab in a table: the next cell (a new row after the last), or the previous one; false outside
    // tables.
    bool moveToCell(bool forward);

private:
    QTextTable* currentTable() const;
    void updateMenu();

    RichEditor& editor_;
    QWidget* parent_;
    QMenu* menu_ = nullptr;
};

} // namespace nw::gui
