#pragma once

#include <QToolBar>

class QToolButton;

namespace nw::gui {

// A toolbar row of an item frame: named, small icons, and buttons that leave the focus in
// the editor.
class FrameToolBar : public QToolBar
{
    Q_OBJECT

public:
    FrameToolBar(const QString& name, QWidget* parent);

    QToolButton* addButton(const char* name, const QString& text, const QString& hint);
};

} // namespace nw::gui
