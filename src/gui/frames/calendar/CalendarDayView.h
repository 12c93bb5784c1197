#pragma once

#include "gui/frames/calendar/CalendarAppointmentIndex.h"
#include "gui/frames/calendar/CalendarDayLayout.h"
#include "gui/frames/calendar/CalendarViewGeometry.h"
#include "types/calendar/Appointment.h"

#include <QAbstractScrollArea>
#include <QDate>
#include <QStringList>

#include <optional>
#include <vector>

namespace nw::gui {

// A time range chosen in the day view: from the start of its first row to the end of its last.
struct CalendarTimeRange
{
    QDateTime start;
    QDateTime end;
};

// Days side by side over a time axis of fixed-height rows, with an all-day band above them for
// all-day appointments and those crossing midnight. In group mode each day is split into one
// sub-column per category; otherwise only one category's appointments are shown.
//
// The view never changes an appointment itself: a drag reports the new times through a signal,
// and the appointment shows there once the owner hands the changed appointments back.
class CalendarDayView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    static constexpr int rowHeight = 20;

    explicit CalendarDayView(QWidget* parent = nullptr);

    // Keeps a copy, indexed by day; appointments without a valid start are left out.
    void setAppointments(const Appointments& appointments);

    void setStartDate(QDate date); // an invalid date is ignored
    QDate startDate() const { return startDate_; }
    void setDays(int days); // clamped to 1..31
    int days() const { return days_; }
    // The minutes per row; a value that does not divide an hour becomes the next smaller one
    // that does (at least 1).
    void setRowMinutes(int minutes);
    int rowMinutes() const { return rowMinutes_; }
    void setGroupMode(bool group);
    bool groupMode() const { return groupMode_; }
    // The categories of group mode, one sub-column each, in this order.
    void setCategories(const QStringList& categories);
    QStringList categories() const { return categories_; }
    // The one category single mode shows; empty shows all.
    void setCategory(const QString& category);
    QString category() const { return category_; }

    // Scrolls the time grid so that `time` is at its top, or as near as the grid allows.
    void scrollToTime(QTime time);

    // Where the appointment with this entry and start is drawn, in viewport coordinates (rows
    // scrolled away give coordinates outside the viewport); null when it is not in the shown
    // days or not shown in this mode. For one in the band spanning days of group mode: the
    // piece in its first shown day.
    QRectF appointmentRect(const Appointment& appointment) const;
    // The start of the row under a viewport point, or 00:00 of the day for the band; none
    // outside the columns.
    std::optional<QDateTime> timeAt(QPoint point) const;
    std::optional<CalendarTimeRange> selectedRange() const;
    // The row and column layout as it is now, scroll positions included.
    CalendarViewGeometry viewGeometry() const;

signals:
    void appointmentSelected(qint32 entryId, QDate occurrenceDate);
    void appointmentActivated(qint32 entryId, QDate occurrenceDate);
    void appointmentMoved(qint32 entryId, QDate occurrenceDate, QDateTime newStart, QDateTime newEnd);
    void appointmentResized(qint32 entryId, QDate occurrenceDate, QDateTime newStart, QDateTime newEnd);
    void emptyActivated(QDateTime at);
    void rangeSelected(QDateTime start, QDateTime end);
    void addRequested(QPoint globalPosition);
    void escapePressed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    enum class Gesture
    {
        none,
        move,
        resize,
        range,
    };
    // What a press started; a move or resize takes effect once the mouse has gone the drag
    // distance. It holds a copy so that new appointments arriving mid-drag do not disturb it.
    struct Drag
    {
        Gesture gesture = Gesture::none;
        bool started = false;
        Appointment original;
        CalendarDayItem item;
        QPoint pressPosition;
        qreal pressContentY = 0;
        int pressDay = 0;
        QDateTime newStart;
        QDateTime newEnd;
    };
    struct Hit
    {
        int item = -1;
        bool bottomEdge = false;
    };

    void relayout();
    void updateScrollBars();
    int bandRowHeight() const;
    std::vector<QRectF> piecesOf(const CalendarDayItem& item, const CalendarViewGeometry& geometry) const;
    Hit hitAt(QPointF point) const;
    bool isSelected(const Appointment& appointment) const;

    void pressAppointment(const Hit& hit, QPoint position);
    void pressEmpty(QPoint position);
    void extendRange(QPoint position);
    void updateProposal(QPoint position);
    void autoScroll(QPoint position);
    void finishDrag();
    void paintAppointments(QPainter& painter, const CalendarViewGeometry& geometry, bool band) const;
    void paintProposal(QPainter& painter, const CalendarViewGeometry& geometry) const;

    CalendarAppointmentIndex index_;
    CalendarDayLayout layout_;
    QDate startDate_;
    int days_ = 1;
    int rowMinutes_ = 30;
    bool groupMode_ = false;
    QStringList categories_;
    QString category_;

    std::optional<std::pair<qint32, QDate>> selected_;
    // The range as a day and rows of the grid, so that it stays row-aligned as drawn.
    std::optional<QDate> rangeDate_;
    int rangeAnchorRow_ = 0;
    int rangeEndRow_ = 0;
    Drag drag_;
};

} // namespace nw::gui
