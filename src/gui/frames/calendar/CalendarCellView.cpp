/*
 * Base widget of the week and month views. Subclasses supply the number of cells, their bounds,
 * their list areas and the drawing of each cell; this class lays out, paints and hit-tests the
 * appointment lines. Painting, hit-testing and appointmentRect all take their lines from linesOf
 * over the index copy, so what is drawn and what a click finds come from the same list. A press
 * selects an appointment and arms a drag in drag_. A move past the start-drag distance starts the
 * drag and tracks a target day, and the release emits appointmentMoved. The selection is held as
 * an entry id and occurrence date, not as an index, so it still matches after setAppointments
 * rebuilds the index.
 */
#include "gui/frames/calendar/CalendarCellView.h"

#include "gui/frames/calendar/CalendarAppointmentPainting.h"
#include "gui/frames/calendar/CalendarViewColors.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

namespace nw::gui {

CalendarCellView::CalendarCellView(QWidget* parent) : QWidget(parent), displayDate_(QDate::currentDate())
{
    setFocusPolicy(Qt::StrongFocus);
    // The widget is opaque because paintEvent fills the whole rect itself, so Qt need not clear
    // the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CalendarCellView::setAppointments(const Appointments& appointments)
{
    index_.setAppointments(appointments);
    update();
}

void CalendarCellView::setDisplayDate(QDate date)
{
    // Setting the same date again does not repaint.
    if (!date.isValid() || date == displayDate_)
        return;
    displayDate_ = date;
    update();
}

void CalendarCellView::setCategory(const QString& category)
{
    category_ = category;
    update();
}

int CalendarCellView::lineHeight() const
{
    // Each line is the font height plus 2 units of padding.
    return fontMetrics().height() + 2;
}

int CalendarCellView::cellAt(QPoint point) const
{
    // This is a linear scan over the cells. A point in a gap between cells, or outside all of
    // them, gives -1.
    for (int cell = 0; cell < cellCount(); ++cell) {
        if (cellBounds(cell).contains(point))
            return cell;
    }
    return -1;
}

std::optional<QDate> CalendarCellView::dateAt(QPoint point) const
{
    const int cell = cellAt(point);
    if (cell < 0)
        return std::nullopt;
    return cellDate(cell);
}

QRect CalendarCellView::cellRect(QDate date) const
{
    // A negative or past-the-end offset is a day that is not shown, and gives a null QRect.
    const qint64 cell = firstShownDate().daysTo(date);
    return cell >= 0 && cell < cellCount() ? cellBounds(int(cell)) : QRect();
}

CalendarCellView::Lines CalendarCellView::linesOf(int cell) const
{
    Lines lines;
    lines.shown = index_.onDay(cellDate(cell), category_);
    // This counts the whole lines that fit in the list area; an area with negative height counts
    // as 0.
    const int room = std::max(0, listArea(cell).height() / lineHeight());
    if (int(lines.shown.size()) > room) {
        // The last line that fits tells how many are left out.
        const int fitting = std::max(0, room - 1);
        // With 5 appointments and room for 3, fitting is 2, hidden is 3, and the third line reads
        // "+3 more". With room 0, no line is shown and all of them are hidden.
        lines.hidden = int(lines.shown.size()) - fitting;
        lines.shown.resize(size_t(fitting));
    }
    return lines;
}

QRect CalendarCellView::lineRect(int cell, int line) const
{
    const QRect list = listArea(cell);
    // Each line is one unit shorter than the line pitch, which leaves a one-unit gap between
    // lines.
    return QRect(list.left(), list.top() + line * lineHeight(), list.width(), lineHeight() - 1);
}

QRectF CalendarCellView::appointmentRect(const Appointment& appointment) const
{
    // The lookup is by entry and start, so a copy of the appointment held elsewhere still finds
    // its stored line.
    const int found = index_.find(appointment);
    if (found < 0)
        return {};
    // An appointment that starts before the first shown day is placed in cell 0, where it is first
    // listed.
    const QDate first = std::max(appointment.start.date(), firstShownDate());
    const qint64 cell = firstShownDate().daysTo(first);
    if (cell >= cellCount())
        return {};
    const Lines lines = linesOf(int(cell));
    for (size_t line = 0; line < lines.shown.size(); ++line) {
        if (lines.shown[line] == found)
            return lineRect(int(cell), int(line));
    }
    return {};
}

CalendarCellView::Hit CalendarCellView::hitAt(QPoint point) const
{
    const int cell = cellAt(point);
    if (cell < 0)
        return {};
    const Lines lines = linesOf(cell);
    for (size_t line = 0; line < lines.shown.size(); ++line) {
        if (lineRect(cell, int(line)).contains(point))
            return {cell, lines.shown[line]};
    }
    return {cell, -1};
}

// By default nothing is drawn outside the cells.
void CalendarCellView::paintFrame(QPainter&, const CalendarViewColors&) const {}

void CalendarCellView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const CalendarViewColors colors(palette());
    // The background is filled first, because the widget is marked opaque.
    painter.fillRect(rect(), colors.primeTime);
    paintFrame(painter, colors);
    for (int cell = 0; cell < cellCount(); ++cell) {
        // Only cells that meet the update region are painted.
        if (!cellBounds(cell).intersects(event->rect()))
            continue;
        paintCell(painter, cell, colors);
        paintLines(painter, cell, colors);
    }
    // The outline appears only after the drag has passed the start distance and while it is over a
    // cell.
    if (drag_.started && drag_.target) {
        const QRect target = cellRect(*drag_.target);
        if (!target.isNull())
            paintDropOutline(painter, QRectF(target).adjusted(1, 1, -1, -1), colors);
    }
}

void CalendarCellView::paintLines(QPainter& painter, int cell, const CalendarViewColors& colors) const
{
    const Lines lines = linesOf(cell);
    for (size_t line = 0; line < lines.shown.size(); ++line) {
        const Appointment& appointment = index_.at(lines.shown[line]);
        // The selection is matched by entry and occurrence date rather than by index, because
        // setAppointments rebuilds the indexes.
        const bool selected =
            selected_ && selected_->first == appointment.entryId && selected_->second == appointment.startDate();
        paintAppointmentLine(painter, lineRect(cell, int(line)), appointment, colors, selected);
    }
    if (lines.hidden > 0) {
        painter.setPen(colors.text);
        // "+N more" takes the line just after the last shown one; linesOf leaves that line free.
        painter.drawText(lineRect(cell, int(lines.shown.size())).adjusted(3, 0, -3, 0),
                         Qt::AlignLeft | Qt::AlignVCenter, tr("+%1 more").arg(lines.hidden));
    }
}

void CalendarCellView::mousePressEvent(QMouseEvent* event)
{
    // Every press starts from a cleared drag state, whichever button is pressed.
    drag_ = Drag();
    if (event->button() != Qt::LeftButton)
        return;
    const Hit hit = hitAt(event->position().toPoint());
    if (hit.cell < 0)
        return;
    if (hit.appointment < 0) {
        selected_.reset();
        selectedDate_ = cellDate(hit.cell);
        update();
        return;
    }
    const Appointment& appointment = index_.at(hit.appointment);
    // A read-only appointment can be selected but never dragged.
    if (!appointment.readOnly) {
        drag_.pending = true;
        // A copy is kept because the index, and so any reference into it, may be replaced before
        // the release.
        drag_.original = appointment;
        drag_.pressDate = cellDate(hit.cell);
        drag_.pressPosition = event->position().toPoint();
    }
    selected_ = std::make_pair(appointment.entryId, appointment.startDate());
    selectedDate_ = cellDate(hit.cell);
    update();
    // Last: the receiver may hand over new appointments at once.
    emit appointmentSelected(appointment.entryId, appointment.startDate());
}

void CalendarCellView::mouseMoveEvent(QMouseEvent* event)
{
    if (!drag_.pending || !(event->buttons() & Qt::LeftButton))
        return;
    const QPoint position = event->position().toPoint();
    // Until the pointer has moved startDragDistance (Manhattan length) from the press, the press
    // still counts as a click. Once the drag has started, this check is skipped.
    if (!drag_.started && (position - drag_.pressPosition).manhattanLength() < QApplication::startDragDistance())
        return;
    drag_.started = true;
    // The target is none when the pointer is off the cells; a release there then does nothing.
    drag_.target = dateAt(position);
    update();
}

void CalendarCellView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The drag is cleared before the signal is emitted, so a receiver that repaints or hands over
    // new appointments sees no drag.
    const Drag done = drag_;
    drag_ = Drag();
    update();
    if (!done.started || !done.target || *done.target == done.pressDate)
        return;
    // A press on the 3rd and a drop on the 5th give days = 2, and both start and end move two days
    // with their times kept. A press on a later day of a multi-day appointment moves it by the
    // same difference between cells.
    const qint64 days = done.pressDate.daysTo(*done.target);
    const Appointment& original = done.original;
    emit appointmentMoved(original.entryId, original.startDate(), original.start.addDays(days),
                          original.end.addDays(days));
}

void CalendarCellView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click arrives here instead of in mousePressEvent, so it never
    // arms a drag.
    drag_ = Drag();
    if (event->button() != Qt::LeftButton)
        return;
    const Hit hit = hitAt(event->position().toPoint());
    if (hit.cell < 0)
        return;
    if (hit.appointment >= 0) {
        const Appointment& appointment = index_.at(hit.appointment);
        emit appointmentActivated(appointment.entryId, appointment.startDate());
        return;
    }
    // The time is the present hour with the minutes dropped: a double click at 14:37 gives 14:00
    // on the clicked day.
    emit emptyActivated(QDateTime(cellDate(hit.cell), QTime(QTime::currentTime().hour(), 0)));
}

void CalendarCellView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Escape) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Escape first drops a drag under way; only a second one leaves the view.
    if (drag_.started) {
        drag_ = Drag();
        update();
        return;
    }
    emit escapePressed();
}

void CalendarCellView::contextMenuEvent(QContextMenuEvent* event)
{
    // Right-clicking an appointment selects it and emits appointmentSelected. Right-clicking an
    // empty part of a cell selects the day and asks for an add menu at the global position.
    const Hit hit = hitAt(event->pos());
    if (hit.cell < 0)
        return;
    if (hit.appointment >= 0) {
        const Appointment& appointment = index_.at(hit.appointment);
        selected_ = std::make_pair(appointment.entryId, appointment.startDate());
        update();
        emit appointmentSelected(appointment.entryId, appointment.startDate());
        return;
    }
    selected_.reset();
    selectedDate_ = cellDate(hit.cell);
    update();
    emit addRequested(event->globalPos());
}

bool CalendarCellView::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const Hit hit = hitAt(help->pos());
    // Off any appointment, the tooltip is hidden; the event still counts as handled.
    if (hit.appointment < 0) {
        QToolTip::hideText();
        return true;
    }
    const Appointment& appointment = index_.at(hit.appointment);
    // The tooltip shows the description, or the title when the description is empty.
    QToolTip::showText(help->globalPos(),
                       appointment.description.isEmpty() ? appointment.title : appointment.description, this);
    return true;
}

} // namespace nw::gui
