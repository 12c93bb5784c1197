/*
 * Draws appointments for the calendar views and formats their times. appointmentBoxText picks the
 * text of a day-view box from the font metrics and the text area, and paintAppointmentBox draws
 * the box, clips to its text area and draws that text with word wrap. paintAppointmentLine draws
 * the one-line form used by the week and month views. The selection frame and paintDropOutline
 * share the outline helper, solid or dashed. Each of the four painting functions saves the painter
 * at its start and restores it at its end.
 */
#include "gui/frames/calendar/CalendarAppointmentPainting.h"

#include "gui/frames/calendar/CalendarViewColors.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>

namespace nw::gui {

namespace {

constexpr qreal cornerRadius = 4;
constexpr qreal textInset = 3;

// The rectangle is inset by half the pen width so that the stroke stays inside box. With width 2,
// the centre of the stroke lies 1 unit in from each edge.
void outline(QPainter& painter, const QRectF& box, const QColor& color, qreal width, Qt::PenStyle style)
{
    QPen pen(color, width, style);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(box.adjusted(width / 2, width / 2, -width / 2, -width / 2), cornerRadius, cornerRadius);
}

} // namespace

QString calendarTime(QTime time, const QLocale& locale)
{
    // The expression is static, so it is compiled once. It removes an optional '.' or ':' together
    // with the run of 's' after it, so "HH:mm:ss" becomes "HH:mm".
    static const QRegularExpression seconds(QStringLiteral("[.:]?s+"));
    QString format = locale.timeFormat(QLocale::ShortFormat);
    format.remove(seconds);
    return locale.toString(time, format);
}

QString calendarTimeSpan(const Appointment& appointment, const QLocale& locale)
{
    // The two times are joined by an en dash (U+2013) with no spaces around it.
    return calendarTime(appointment.start.time(), locale) + QChar(0x2013) +
           calendarTime(appointment.end.time(), locale);
}

QString appointmentBoxText(const Appointment& appointment, const QFontMetricsF& metrics, const QSizeF& area,
                           bool withTimes, const QLocale& locale)
{
    // The width is clamped at 0 so that a box narrower than its insets never gives elidedText a
    // negative width.
    const qreal width = std::max<qreal>(area.width(), 0);
    const QString title = appointment.title;
    if (!withTimes)
        return title;
    const QString times = calendarTimeSpan(appointment, locale);
    // Under two line spacings there is room for one line only. The times go before the title when
    // the whole string fits; otherwise the times are dropped and the title is elided.
    if (area.height() < 2 * metrics.lineSpacing()) {
        const QString both = times + QLatin1Char(' ') + title;
        return metrics.horizontalAdvance(both) <= width ? both : metrics.elidedText(title, Qt::ElideRight, width);
    }
    // The span, or its start alone, or no times: never a time cut in two.
    QString timesLine = times;
    // If the span "09:00–10:30" is too wide, the start "09:00" is tried instead. If even that does
    // not fit, only the title is returned and drawText wraps it.
    if (metrics.horizontalAdvance(timesLine) > width)
        timesLine = calendarTime(appointment.start.time(), locale);
    if (metrics.horizontalAdvance(timesLine) > width)
        return title;
    return timesLine + QLatin1Char('\n') + title;
}

void paintAppointmentBox(QPainter& painter, const QRectF& box, const Appointment& appointment,
                         const CalendarViewColors& colors, bool selected, bool withTimes)
{
    if (box.width() < 1 || box.height() < 1)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor fill = colors.appointmentFill(appointment.color, appointment.closed);
    // The border colour comes from the fill and the text colour. The half-unit inset keeps the
    // one-unit stroke inside the box.
    painter.setPen(CalendarViewColors::mixed(fill, colors.text, 0.4));
    painter.setBrush(fill);
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
    // The frame is drawn after the fill so that it lies on top of it.
    if (selected)
        outline(painter, box, colors.selectionFrame, 2, Qt::SolidLine);

    QColor textColor = CalendarViewColors::textOn(fill);
    // A closed appointment's text colour is mixed with the fill.
    if (appointment.closed)
        textColor = CalendarViewColors::mixed(textColor, fill, 0.4);
    painter.setPen(textColor);
    const QRectF textArea = box.adjusted(textInset, 1, -textInset, -1);
    // The clip is intersected with any clip the caller set, so long text cannot spill past the
    // box.
    painter.setClipRect(textArea, Qt::IntersectClip);
    // These are the metrics of the painter's own font on its device, so the fitting done in
    // appointmentBoxText matches what drawText measures.
    const QFontMetricsF metrics(painter.font(), painter.device());
    const QString text = appointmentBoxText(appointment, metrics, textArea.size(), withTimes, QLocale());
    painter.drawText(textArea, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
    painter.restore();
}

void paintAppointmentLine(QPainter& painter, const QRectF& line, const Appointment& appointment,
                          const CalendarViewColors& colors, bool selected)
{
    painter.save();
    const QColor fill = colors.appointmentFill(appointment.color, appointment.closed);
    QColor textColor = colors.text;
    QRectF textArea = line.adjusted(textInset, 0, -textInset, 0);
    // An all-day line is filled across its whole width and takes a text colour that suits that
    // fill. A timed line gets a bar 4 units wide, 1 unit short at the top and bottom, and its text
    // starts after the bar.
    if (appointment.allDay) {
        painter.fillRect(line, fill);
        textColor = CalendarViewColors::textOn(fill);
    } else {
        painter.fillRect(QRectF(line.left(), line.top() + 1, 4, line.height() - 2), fill);
        textArea.setLeft(line.left() + 4 + textInset);
    }
    if (appointment.closed)
        textColor = CalendarViewColors::mixed(textColor, colors.primeTime, 0.5);
    if (selected) {
        painter.setPen(QPen(colors.selectionFrame, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(line.adjusted(0.5, 0.5, -0.5, -0.5));
    }
    painter.setPen(textColor);
    // The title is elided to the text area width, truncated to an int; for example 80.7 becomes
    // 80.
    const QString title = painter.fontMetrics().elidedText(appointment.title, Qt::ElideRight, int(textArea.width()));
    painter.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter, title);
    painter.restore();
}

void paintDropOutline(QPainter& painter, const QRectF& box, const CalendarViewColors& colors)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The dashed style sets it apart from the solid selection frame, which uses the same colour
    // and width.
    outline(painter, box, colors.selectionFrame, 2, Qt::DashLine);
    painter.restore();
}

} // namespace nw::gui
