/*
 * Converts a font between the settings' form, a point size with a Windows-style negative pixel
 * height, and the QFont and colour Qt draws with.
 */
#include "FontSettings.h"

#include "types/common/DelphiColor.h"

#include <cmath>

namespace nw::gui {

namespace {

// Windows wrote font heights for a 96 dots-per-inch screen.
constexpr double storedDotsPerInch = 96.0;
constexpr double pointsPerInch = 72.0;

} // namespace

ScreenFont screenFont(const AppSettings::Font& stored)
{
    // A default QFont: an empty name, or a zero size and height, keep its defaults.
    QFont font;
    if (!stored.name.isEmpty())
        font.setFamily(stored.name);
    if (stored.size > 0)
        font.setPointSize(stored.size);
    else if (stored.height != 0)
        font.setPointSizeF(std::abs(stored.height) * pointsPerInch / storedDotsPerInch);
    return {font, colorFromStored(stored.color, Qt::black)};
}

AppSettings::Font storedFont(const QFont& font, const QColor& color)
{
    AppSettings::Font stored;
    stored.name = font.family();
    stored.color = storedFromColor(color);
    double points = font.pointSizeF();
    // A font set in pixels reports no point size; its pixel count is taken as pixels at 96 dpi.
    if (points <= 0 && font.pixelSize() > 0)
        points = font.pixelSize() * pointsPerInch / storedDotsPerInch;
    if (points > 0) {
        // The size is at least 1; 12 points gives size 12 and height -16. Without any size, both
        // keep the values a default-constructed Font has.
        stored.size = std::max(1, int(std::lround(points)));
        stored.height = -int(std::lround(points * storedDotsPerInch / pointsPerInch));
    }
    return stored;
}

} // namespace nw::gui
