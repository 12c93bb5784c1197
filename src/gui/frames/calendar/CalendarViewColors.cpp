/*
 * Derives every calendar colour from the palette's Text, Base, Mid, Highlight and Button roles by
 * blending them in RGB. A dark palette therefore gives dark cells. mixed is the single blending
 * rule the other colours and helpers use.
 */
#include "gui/frames/calendar/CalendarViewColors.h"

namespace nw::gui {

CalendarViewColors::CalendarViewColors(const QPalette& palette)
    : text(palette.color(QPalette::Text)), base_(palette.color(QPalette::Base))
{
    const QColor mid = palette.color(QPalette::Mid);
    const QColor highlight = palette.color(QPalette::Highlight);
    primeTime = base_;
    // Hours outside prime time are shaded 30% of the way from the base towards Mid.
    offTime = mixed(base_, mid, 0.3);
    gridLine = mixed(base_, text, 0.25);
    subRowLine = mixed(base_, text, 0.08);
    header = palette.color(QPalette::Button);
    todayHeader = mixed(header, highlight, 0.35);
    rangeSelection = highlight;
    // An alpha of 90 out of 255 lets the cell's contents show through the selection.
    rangeSelection.setAlpha(90);
    selectionFrame = highlight;
    otherMonthCell = mixed(base_, mid, 0.35);
    otherMonthText = mixed(text, base_, 0.5);
    // Half-way from the highlight to white, whatever the base is.
    neutralFill_ = mixed(highlight, Qt::white, 0.5);
}

QColor CalendarViewColors::weekend(const QColor& background)
{
    // A warm tint reads as "not a working day" on light and dark backgrounds alike.
    return mixed(background, QColor(255, 190, 110), 0.15);
}

QColor CalendarViewColors::appointmentFill(const QColor& color, bool closed) const
{
    const QColor own = color.isValid() ? color : neutralFill_;
    // A closed appointment moves 60% of the way towards the base, so it fades into the background.
    return closed ? mixed(own, base_, 0.6) : own;
}

QColor CalendarViewColors::textOn(const QColor& fill)
{
    // Luminance with the sRGB weights but without the gamma curve: close enough to choose
    // between black and white.
    const QColor rgb = fill.toRgb();
    const qreal luminance = 0.2126 * rgb.redF() + 0.7152 * rgb.greenF() + 0.0722 * rgb.blueF();
    // Pure yellow scores 0.2126 + 0.7152 = 0.93, so it gets black text. Pure blue scores 0.07, so
    // it gets white text.
    return luminance > 0.55 ? QColor(Qt::black) : QColor(Qt::white);
}

QColor CalendarViewColors::mixed(const QColor& a, const QColor& b, qreal amount)
{
    const QColor from = a.toRgb();
    const QColor to = b.toRgb();
    // Linear per channel. From 0.2 to 1.0 with amount 0.25, a channel becomes 0.2 + 0.8 × 0.25 =
    // 0.4.
    const auto blend = [amount](float x, float y) { return float(x + (y - x) * amount); };
    return QColor::fromRgbF(blend(from.redF(), to.redF()), blend(from.greenF(), to.greenF()),
                            blend(from.blueF(), to.blueF()), blend(from.alphaF(), to.alphaF()));
}

} // namespace nw::gui
