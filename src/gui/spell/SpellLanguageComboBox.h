#pragma once

#include "gui/spell/SpellDictionaries.h"

#include <QComboBox>

namespace nw::gui {

// The list of installed dictionary languages on the document editor's toolbar. It takes no focus,
// so the editor keeps the caret while the user picks a language.
class SpellLanguageComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit SpellLanguageComboBox(QWidget* parent = nullptr);

    // Lists the installed dictionaries again, keeping the chosen one when it is still there.
    void refresh();

    const QList<SpellDictionary>& dictionaries() const { return dictionaries_; }
    // Invalid when the list is empty.
    SpellDictionary currentDictionary() const;

private:
    QList<SpellDictionary> dictionaries_;
};

} // namespace nw::gui
