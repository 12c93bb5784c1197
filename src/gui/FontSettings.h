#pragma once

#include "store/AppSettings.h"

#include <QColor>
#include <QFont>

namespace nw::gui {

// A font of the settings as Qt draws it: the stored name (Qt substitutes an installed family
// when it is missing), the size in points (the size decides over the height), the colour.
struct ScreenFont
{
    QFont font;
    QColor color;
};

ScreenFont screenFont(const AppSettings::Font& stored);
// Back into the stored form; the height is the size at 96 dpi, negative, as Windows writes it.
AppSettings::Font storedFont(const QFont& font, const QColor& color);

} // namespace nw::gui
