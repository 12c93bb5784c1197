#pragma once

#include "gui/EscapeToTray.h"
#include "gui/frames/ItemFrame.h"

class QTableWidget;

namespace nw::gui {

// The view of a folder item: its children with their types. A double click on a child asks the
// main window to go there. Nothing is stored.
class FolderFrame : public ItemFrame
{
    Q_OBJECT

public:
    explicit FolderFrame(const FrameContext& context, QWidget* parent = nullptr);

    void ShowItem(const TNodeData& item) override;
    void ClearEditor() override;

    // The name the list gives an item type; empty for kinds it does not name.
    static QString typeText(qint32 itemType);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void resetRows();
    void appendRow(const TNodeData& child);
    void cellDoubleClicked(int row);

    QTableWidget* grid;
    EscapeToTray escapeToTray_;
};

} // namespace nw::gui
