/*
 * Fills a toolbar combo box with the installed dictionaries, showing each one's name with its code
 * as item data. dictionaries_ is kept in the same order as the items, so one index picks both.
 */
#include "gui/spell/SpellLanguageComboBox.h"

namespace nw::gui {

SpellLanguageComboBox::SpellLanguageComboBox(QWidget* parent) : QComboBox(parent)
{
    setObjectName(QStringLiteral("SpellLanguageComboBox1"));
    setFocusPolicy(Qt::NoFocus);
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    refresh();
}

void SpellLanguageComboBox::refresh()
{
    // Read before clear(), which leaves no current item.
    const QString chosen = currentDictionary().code;
    dictionaries_ = SpellDictionaries::installed();
    // The blocker stays in place through setCurrentIndex, so a refresh emits no index change even
    // when the choice moves.
    const QSignalBlocker blocker(this);
    clear();
    for (const SpellDictionary& dictionary : std::as_const(dictionaries_))
        addItem(dictionary.name, dictionary.code);
    int index = chosen.isEmpty() ? -1 : findData(chosen);
    if (index < 0)
        index = SpellDictionaries::defaultIndex(dictionaries_);
    setCurrentIndex(index);
}

SpellDictionary SpellLanguageComboBox::currentDictionary() const
{
    const int index = currentIndex();
    if (index < 0 || index >= dictionaries_.size())
        return {};
    return dictionaries_.at(index);
}

} // namespace nw::gui
