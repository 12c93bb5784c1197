#pragma once

#include <QPushButton>

namespace nw::gui {

// A dialog button that tests find by its object name and that Enter in the dialog's fields never
// presses by accident (only the dialog's default button takes Enter).
inline QPushButton* namedButton(QWidget* parent, const QString& text, const char* name)
{
    auto* pushButton = new QPushButton(text, parent);
    pushButton->setObjectName(QLatin1String(name));
    pushButton->setAutoDefault(false);
    return pushButton;
}

} // namespace nw::gui
