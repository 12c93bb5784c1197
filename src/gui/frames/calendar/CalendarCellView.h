#pragma once

#include "gui/frames/calendar/CalendarAppointmentIndex.h"
#include "types/calendar/Appointment.h"

#include <QDate>
#include <QWidget>

#include <optional>
#include <vector>

namespace nw::gui {

struct CalendarViewColors;

// What the week and month views share: a run of day cells, each listing the appointments of its
// day as lines of text (those of the all-day band first) and, when they do not all fit, a last
// line "+N more". A press selects, a double click activates, and dragging an appointment to
// another cell reports it moved by as many days, its times kept. Subclasses place the cells.
//
// The view never changes an appointment itself: the owner hands the changed appointments back.
class CalendarCellView : public QWidget
{
    Q_OBJECT

public:
    // Keeps a copy, indexed by day; appointments without a valid start are left out.
    void setAppointments(const Appointments& appointments);
    // The cells shown are those around this date; an invalid date is ignored.
    void setDisplayDate(QDate date);
    QDate displayDate() const { return displayDate_; }
    // Only this category's appointments are shown; empty shows all.
    void setCategory(const QString& category);
    QString category() const { return category_; }

    // The day of the first cell.
    virtual QDate firstShownDate() const = 0;
    // The day of the cell under a point; none outside the cells.
    std::optional<QDate> dateAt(QPoint point) const;
    // The cell of a shown day; null for a day not shown.
    QRect cellRect(QDate date) const;
    // The line of the appointment with this entry and start in the cell of its first shown day;
    // null when the day is not shown or the line does not fit.
    QRectF appointmentRect(const Appointment& appointment) const;
    // The day last clicked outside an appointment.
    std::optional<QDate> selectedDate() const { return selectedDate_; }

signals:
    void appointmentSelected(qint32 entryId, QDate occurrenceDate);
    void appointmentActivated(qint32 entryId, QDate occurrenceDate);
    void appointmentMoved(qint32 entryId, QDate occurrenceDate, QDateTime newStart, QDateTime newEnd);
    // A double click outside the appointments: the day at the present hour.
    void emptyActivated(QDateTime at);
    void addRequested(QPoint globalPosition);
    void escapePressed();

protected:
    explicit CalendarCellView(QWidget* parent = nullptr);

    virtual int cellCount() const = 0;
    virtual QRect cellBounds(int cell) const = 0;
    // The part of a cell the appointment lines fill.
    virtual QRect listArea(int cell) const = 0;
    // The cell's background and label, under its lines.
    virtual void paintCell(QPainter& painter, int cell, const CalendarViewColors& colors) const = 0;
    // Anything outside the cells, such as the names of the week days.
    virtual void paintFrame(QPainter& painter, const CalendarViewColors& colors) const;

    QDate cellDate(int cell) const { return firstShownDate().addDays(cell); }
    int lineHeight() const;
    bool isSelectedDate(QDate date) const { return selectedDate_ == date; }

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Lines
    {
        std::vector<int> shown; // appointment indexes, one per line
        int hidden = 0;
    };
    struct Hit
    {
        int cell = -1;
        int appointment = -1;
    };
    struct Drag
    {
        bool pending = false;
        bool started = false;
        Appointment original;
        QDate pressDate;
        QPoint pressPosition;
        std::optional<QDate> target;
    };

    int cellAt(QPoint point) const;
    Lines linesOf(int cell) const;
    QRect lineRect(int cell, int line) const;
    Hit hitAt(QPoint point) const;
    void paintLines(QPainter& painter, int cell, const CalendarViewColors& colors) const;

    CalendarAppointmentIndex index_;
    QDate displayDate_;
    QString category_;
    std::optional<std::pair<qint32, QDate>> selected_;
    std::optional<QDate> selectedDate_;
    Drag drag_;
};

} // namespace nw::gui
