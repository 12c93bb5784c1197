#pragma once

#include "types/calendar/Appointment.h"

#include <QRectF>
#include <QString>

class QFontMetricsF;
class QLocale;
class QPainter;

namespace nw::gui {

struct CalendarViewColors;

// A time in the locale's short format, without seconds even where that format has them (as the
// C locale's does): no calendar time carries any.
QString calendarTime(QTime time, const QLocale& locale);
// "09:00–10:30" in the form of calendarTime.
QString calendarTimeSpan(const Appointment& appointment, const QLocale& locale);

// The text of an appointment's box in the day view, for a text area of that size: the title is
// never lost to the times, and a time is never cut in two. A box of one line holds the times and
// the title when both fit, else the title alone, cut short with "…"; a taller one gives the times
// (or the start alone, when the span is too wide) a line of their own above the title, which
// wraps. Without times (the all-day band), the title alone.
QString appointmentBoxText(const Appointment& appointment, const QFontMetricsF& metrics, const QSizeF& area,
                           bool withTimes, const QLocale& locale);

// An appointment as the day view draws it: a rounded box in its colour holding its times (unless
// `withTimes` is false, as in the all-day band) and its title, as appointmentBoxText lays them out.
void paintAppointmentBox(QPainter& painter, const QRectF& box, const Appointment& appointment,
                         const CalendarViewColors& colors, bool selected, bool withTimes);

// An appointment as a line of the week and month views: all-day ones filled with their colour,
// the others with a bar of it before the title.
void paintAppointmentLine(QPainter& painter, const QRectF& line, const Appointment& appointment,
                          const CalendarViewColors& colors, bool selected);

// The outline of an appointment being dragged, where it would land.
void paintDropOutline(QPainter& painter, const QRectF& box, const CalendarViewColors& colors);

} // namespace nw::gui
