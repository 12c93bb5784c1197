/*
 * Builds toolbars with a given object name and 16-pixel icons, and adds named text buttons that
 * take no keyboard focus and show a tooltip only when one is given.
 */
#include "FrameToolBar.h"

#include <QToolButton>

namespace nw::gui {

FrameToolBar::FrameToolBar(const QString& name, QWidget* parent) : QToolBar(parent)
{
    setObjectName(name);
    setIconSize(QSize(16, 16));
}

QToolButton* FrameToolBar::addButton(const char* name, const QString& text, const QString& hint)
{
    auto* button = new QToolButton(this);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(text);
    if (!hint.isEmpty())
        button->setToolTip(hint);
    button->setFocusPolicy(Qt::NoFocus);
    addWidget(button);
    return button;
}

} // namespace nw::gui
