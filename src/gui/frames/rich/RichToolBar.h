#pragma once

#include <QToolBar>

class QToolButton;

namespace nw::gui {

// A toolbar row of the document editor: named, small icons, and buttons that leave the focus in
// the editor.
class RichToolBar : public QToolBar
{
    Q_OBJECT

public:
    RichToolBar(const QString& name, QWidget* parent);

    QToolButton* addButton(const char* name, const QString& text, const QString& hint);
};

} // namespace nw::gui
