/*
 * A scrolling widget that draws days side by side over a time grid, with an all-day band above it,
 * and turns mouse and key input into signals. Every setter ends in relayout, which rebuilds
 * layout_ from index_ and the current settings, then sets the scroll ranges and repaints.
 * Positions are never stored: viewGeometry is rebuilt from font, locale, viewport size and scroll
 * values whenever painting or hit-testing needs it. A left press picks a gesture in drag_ (move,
 * resize or range), mouse moves update the proposal or range, and the release reports the result
 * through a signal.
 */
#include "gui/frames/calendar/CalendarDayView.h"

#include "gui/frames/calendar/CalendarAppointmentPainting.h"
#include "gui/frames/calendar/CalendarDayPainter.h"
#include "gui/frames/calendar/CalendarViewColors.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace nw::gui {

namespace {

constexpr int resizeEdge = 5; // pixels at the bottom of an appointment that resize it
constexpr int freeMargin = 6; // pixels right of the appointments where a press selects time
// Upper bound for setDays.
constexpr int maximumDays = 31;

} // namespace

// relayout runs here so that layout_ and the scroll ranges are valid before the first paint; mouse
// tracking lets mouseMoveEvent set the resize cursor without a button held.
CalendarDayView::CalendarDayView(QWidget* parent) : QAbstractScrollArea(parent), startDate_(QDate::currentDate())
{
    setObjectName(QStringLiteral("dayView"));
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    relayout();
}

void CalendarDayView::setAppointments(const Appointments& appointments)
{
    index_.setAppointments(appointments);
    relayout();
}

void CalendarDayView::setStartDate(QDate date)
{
    if (!date.isValid() || date == startDate_)
        return;
    startDate_ = date;
    relayout();
}

void CalendarDayView::setDays(int days)
{
    // For example, 0 becomes 1 and 40 becomes 31.
    days_ = std::clamp(days, 1, maximumDays);
    relayout();
}

void CalendarDayView::setRowMinutes(int minutes)
{
    // Walks down to a divisor of 60: 45 goes through 44, 43 … to 30; 24 ends at 20; 0 becomes 1
    // and 90 becomes 60.
    int fitting = std::clamp(minutes, 1, 60);
    while (60 % fitting != 0)
        --fitting;
    // An unchanged value returns early, so the scroll position and the selected range are kept.
    if (fitting == rowMinutes_)
        return;
    // Keep the same time at the top of the grid.
    const int topMinutes = verticalScrollBar()->value() * rowMinutes_ / rowHeight;
    // topMinutes was read while rowMinutes_ still held the old value: scrolled 400 px with
    // 30-minute rows gives 400 * 30 / 20 = 600 minutes, 10:00.
    rowMinutes_ = fitting;
    // The range is kept as row numbers, which would point at other times once rows change length.
    rangeDate_.reset();
    relayout();
    // Scrolls only after relayout has set the new range; otherwise the scroll bar would clamp the
    // value to the old range.
    scrollToTime(QTime(topMinutes / 60, topMinutes % 60));
}

void CalendarDayView::setGroupMode(bool group)
{
    groupMode_ = group;
    relayout();
}

void CalendarDayView::setCategories(const QStringList& categories)
{
    categories_ = categories;
    relayout();
}

void CalendarDayView::setCategory(const QString& category)
{
    category_ = category;
    relayout();
}

void CalendarDayView::scrollToTime(QTime time)
{
    if (!time.isValid())
        return;
    const int minutes = time.msecsSinceStartOfDay() / 60000;
    // Integer division snaps to the start of a row: 10:45 with 30-minute rows gives 645 / 30 = 21
    // rows, 420 px. The scroll bar clamps values above maxScrollY.
    verticalScrollBar()->setValue(minutes / rowMinutes_ * rowHeight);
}

void CalendarDayView::relayout()
{
    CalendarDayLayoutRequest request;
    request.startDate = startDate_;
    request.days = days_;
    request.rowMinutes = rowMinutes_;
    request.groupMode = groupMode_;
    request.groups = categories_;
    request.category = category_;
    // layout_ must be replaced before updateScrollBars, because viewGeometry takes the band height
    // from layout_.bandRows.
    layout_ = layOutCalendarDays(index_, request);
    updateScrollBars();
    viewport()->update();
}

int CalendarDayView::bandRowHeight() const
{
    // Depends on the font, which is why changeEvent recomputes the scroll ranges on FontChange.
    return fontMetrics().height() + 4;
}

CalendarViewGeometry CalendarDayView::viewGeometry() const
{
    const QFontMetrics metrics = fontMetrics();
    CalendarViewGeometry geometry;
    geometry.days = days_;
    // Group mode with no categories still gets one sub-column.
    geometry.subColumns = groupMode_ ? std::max(1, int(categories_.size())) : 1;
    geometry.rowMinutes = rowMinutes_;
    geometry.rowHeight = rowHeight;
    // The axis is sized to 23:59 as formatted for the current locale, plus 12 px of padding, which
    // is why changeEvent also reacts to LocaleChange.
    const QString widestTime = calendarTime(QTime(23, 59), QLocale());
    geometry.axisWidth = metrics.horizontalAdvance(widestTime) + 12;
    // Group mode gets a second header row for the category names that paintEvent passes to
    // paintHeader.
    geometry.headerHeight = (metrics.height() + 6) * (groupMode_ ? 2 : 1);
    // The band keeps the height of one row even when it holds nothing.
    geometry.bandHeight = std::max(1, layout_.bandRows) * bandRowHeight() + 4;
    geometry.viewport = viewport()->size();
    geometry.scrollX = horizontalScrollBar()->value();
    geometry.scrollY = verticalScrollBar()->value();
    return geometry;
}

void CalendarDayView::updateScrollBars()
{
    const CalendarViewGeometry geometry = viewGeometry();
    verticalScrollBar()->setRange(0, geometry.maxScrollY());
    // The page step is at least one row, even when the grid area is smaller than that.
    verticalScrollBar()->setPageStep(std::max(rowHeight, int(geometry.gridArea().height())));
    verticalScrollBar()->setSingleStep(rowHeight);
    horizontalScrollBar()->setRange(0, geometry.maxScrollX());
    horizontalScrollBar()->setPageStep(std::max(1, int(geometry.gridArea().width())));
    horizontalScrollBar()->setSingleStep(std::max(1, int(geometry.dayWidth())));
}

std::vector<QRectF> CalendarDayView::piecesOf(const CalendarDayItem& item, const CalendarViewGeometry& geometry) const
{
    // Band items span whole days. Outside group mode they form a single rectangle across all their
    // days; in group mode one rectangle is made per day, because one category's sub-columns on
    // neighbouring days do not touch.
    if (item.inBand) {
        const qreal top = geometry.headerHeight + 2 + item.lane * bandRowHeight();
        const qreal height = bandRowHeight() - 2;
        if (!groupMode_)
            return {QRectF(geometry.dayLeft(item.firstDay) + 2, top,
                           geometry.dayWidth() * (item.lastDay - item.firstDay + 1) - 4, height)};
        std::vector<QRectF> pieces;
        for (int day = item.firstDay; day <= item.lastDay; ++day)
            pieces.emplace_back(geometry.subColumnLeft(day, item.subColumn) + 2, top, geometry.subColumnWidth() - 4,
                                height);
        return pieces;
    }
    // Grid items share the sub-column, minus freeMargin, in equal lanes: a 100 px sub-column
    // leaves 94 px, so with 2 lanes lane 1 starts 47 + 1 px right of the sub-column's left edge
    // and is 45 px wide. Each grid item gives one rectangle, in its firstDay.
    const qreal usable = std::max(1.0, geometry.subColumnWidth() - freeMargin);
    const qreal laneWidth = usable / item.lanes;
    const qreal top = geometry.yAt(item.startMinutes);
    return {QRectF(geometry.subColumnLeft(item.firstDay, item.subColumn) + item.lane * laneWidth + 1, top + 1,
                   laneWidth - 2, geometry.yAt(item.endMinutes) - top - 2)};
}

QRectF CalendarDayView::appointmentRect(const Appointment& appointment) const
{
    // Maps the appointment to its index position, then takes the first layout item pointing at it;
    // front() is the piece in its first shown day.
    const int found = index_.find(appointment);
    if (found < 0)
        return {};
    const auto item = std::find_if(layout_.items.begin(), layout_.items.end(),
                                   [found](const CalendarDayItem& each) { return each.appointment == found; });
    if (item == layout_.items.end())
        return {};
    return piecesOf(*item, viewGeometry()).front();
}

std::optional<QDateTime> CalendarDayView::timeAt(QPoint point) const
{
    const CalendarViewGeometry geometry = viewGeometry();
    // The day is worked out before the area tests; a band point gives midnight of that day, and a
    // grid point gives the start of the row under it.
    const QDate date = startDate_.addDays(geometry.dayAt(point.x()));
    if (geometry.bandArea().contains(point))
        return QDateTime(date, QTime(0, 0));
    if (!geometry.gridArea().contains(point))
        return std::nullopt;
    return CalendarViewGeometry::at(date, geometry.rowAt(point.y()) * rowMinutes_);
}

std::optional<CalendarTimeRange> CalendarDayView::selectedRange() const
{
    if (!rangeDate_)
        return std::nullopt;
    const int first = std::min(rangeAnchorRow_, rangeEndRow_);
    const int last = std::max(rangeAnchorRow_, rangeEndRow_);
    // The end is the start of the row after the last one: rows 18 to 19 with 30-minute rows give
    // 09:00 to 10:00. Anchor and end may be in either order.
    return CalendarTimeRange{CalendarViewGeometry::at(*rangeDate_, first * rowMinutes_),
                             CalendarViewGeometry::at(*rangeDate_, (last + 1) * rowMinutes_)};
}

CalendarDayView::Hit CalendarDayView::hitAt(QPointF point) const
{
    const CalendarViewGeometry geometry = viewGeometry();
    const bool inBand = geometry.bandArea().contains(point);
    if (!inBand && !geometry.gridArea().contains(point))
        return {};
    // Later items are drawn over earlier ones, so they are hit first.
    for (int i = int(layout_.items.size()) - 1; i >= 0; --i) {
        const CalendarDayItem& item = layout_.items[size_t(i)];
        if (item.inBand != inBand)
            continue;
        for (const QRectF& piece : piecesOf(item, geometry)) {
            if (piece.contains(point))
                return {i, !inBand && point.y() >= piece.bottom() - resizeEdge};
        }
    }
    return {};
}

bool CalendarDayView::isSelected(const Appointment& appointment) const
{
    // The match is on entry id and occurrence date rather than on the index, so the selection
    // survives setAppointments.
    return selected_ && selected_->first == appointment.entryId && selected_->second == appointment.startDate();
}

void CalendarDayView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    const CalendarViewGeometry geometry = viewGeometry();
    const CalendarViewColors colors(palette());
    CalendarDayPainter dayPainter(painter, geometry, colors, startDate_);
    // The order sets the stacking: grid background, selected range, grid appointments, band, band
    // appointments, drag proposal, and finally the header and axis.
    dayPainter.paintGrid();
    if (rangeDate_)
        dayPainter.paintRange(int(startDate_.daysTo(*rangeDate_)), rangeAnchorRow_, rangeEndRow_);
    paintAppointments(painter, geometry, false);
    dayPainter.paintBand();
    paintAppointments(painter, geometry, true);
    paintProposal(painter, geometry);
    dayPainter.paintHeader(groupMode_ ? categories_ : QStringList());
    dayPainter.paintAxis();
}

void CalendarDayView::paintAppointments(QPainter& painter, const CalendarViewGeometry& geometry, bool band) const
{
    // Clipping keeps appointments scrolled under the header or axis from being drawn there; pieces
    // wholly outside the area are skipped.
    const CalendarViewColors colors(palette());
    const QRectF area = band ? geometry.bandArea() : geometry.gridArea();
    painter.save();
    painter.setClipRect(area);
    for (const CalendarDayItem& item : layout_.items) {
        if (item.inBand != band)
            continue;
        const Appointment& appointment = index_.at(item.appointment);
        const bool selected = isSelected(appointment);
        for (const QRectF& piece : piecesOf(item, geometry)) {
            if (piece.intersects(area))
                paintAppointmentBox(painter, piece, appointment, colors, selected, !band);
        }
    }
    painter.restore();
}

void CalendarDayView::paintProposal(QPainter& painter, const CalendarViewGeometry& geometry) const
{
    // A proposal is drawn only after the mouse has gone the drag distance, and only for a move or
    // a resize.
    if (!drag_.started || (drag_.gesture != Gesture::move && drag_.gesture != Gesture::resize))
        return;
    const qint64 dayShift = drag_.original.startDate().daysTo(drag_.newStart.date());
    CalendarDayItem item = drag_.item;
    // A single lane makes the preview span the whole sub-column, whatever lane the original had.
    item.lane = 0;
    item.lanes = 1;
    // The day shift comes from the proposed start date and is clamped to the shown days, so the
    // preview stays in view.
    item.firstDay = int(std::clamp<qint64>(item.firstDay + dayShift, 0, days_ - 1));
    item.lastDay = int(std::clamp<qint64>(item.lastDay + dayShift, 0, days_ - 1));
    if (!item.inBand) {
        item.startMinutes = CalendarViewGeometry::minutesIn(drag_.newStart, drag_.newStart.date());
        // The preview is at least one row tall; its end is measured from the new start's date.
        item.endMinutes = std::max(CalendarViewGeometry::minutesIn(drag_.newEnd, drag_.newStart.date()),
                                   item.startMinutes + rowMinutes_);
    }
    const CalendarViewColors colors(palette());
    Appointment shown = drag_.original;
    shown.start = drag_.newStart;
    shown.end = drag_.newEnd;
    painter.save();
    painter.setClipRect(item.inBand ? geometry.bandArea() : geometry.gridArea());
    for (const QRectF& piece : piecesOf(item, geometry)) {
        // The box is drawn at 70% opacity, and the drop outline over it at full opacity.
        painter.setOpacity(0.7);
        paintAppointmentBox(painter, piece, shown, colors, false, !item.inBand);
        painter.setOpacity(1);
        paintDropOutline(painter, piece, colors);
    }
    painter.restore();
}

void CalendarDayView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The scroll ranges depend on the viewport size.
    updateScrollBars();
}

void CalendarDayView::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LocaleChange)
        updateScrollBars();
}

bool CalendarDayView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const Hit hit = hitAt(help->pos());
        // Hides any open tooltip when no appointment is under the point; returning true keeps the
        // base class from handling the event too.
        if (hit.item < 0) {
            QToolTip::hideText();
            return true;
        }
        const Appointment& appointment = index_.at(layout_.items[size_t(hit.item)].appointment);
        // Shows the description, or the title when the description is empty.
        QToolTip::showText(help->globalPos(),
                           appointment.description.isEmpty() ? appointment.title : appointment.description, viewport());
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void CalendarDayView::scrollContentsBy(int, int)
{
    // Painting reads the scroll positions from the scroll bars each time, so a repaint is all that
    // is needed.
    viewport()->update();
}

void CalendarDayView::mousePressEvent(QMouseEvent* event)
{
    // Every press clears the last gesture; only a left press can start a new one.
    drag_ = Drag();
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint position = event->position().toPoint();
    const Hit hit = hitAt(position);
    if (hit.item >= 0)
        pressAppointment(hit, position);
    else
        pressEmpty(position);
}

void CalendarDayView::pressAppointment(const Hit& hit, QPoint position)
{
    const CalendarDayItem& item = layout_.items[size_t(hit.item)];
    const Appointment& appointment = index_.at(item.appointment);
    // Read-only appointments can be selected but not dragged.
    if (!appointment.readOnly) {
        const CalendarViewGeometry geometry = viewGeometry();
        drag_.gesture = hit.bottomEdge ? Gesture::resize : Gesture::move;
        drag_.original = appointment;
        drag_.item = item;
        drag_.pressPosition = position;
        // Stored in content coordinates, so rows scrolled by autoScroll during the drag count
        // toward the row shift.
        drag_.pressContentY = position.y() + geometry.scrollY;
        drag_.pressDay = geometry.dayAt(position.x());
    }
    selected_ = std::make_pair(appointment.entryId, appointment.startDate());
    // Selecting an appointment drops the selected time range.
    rangeDate_.reset();
    viewport()->update();
    // Last: the receiver may hand over new appointments at once.
    emit appointmentSelected(appointment.entryId, appointment.startDate());
}

void CalendarDayView::pressEmpty(QPoint position)
{
    const CalendarViewGeometry geometry = viewGeometry();
    // Presses in the band or outside the columns do nothing, so they keep the current selection.
    if (!geometry.gridArea().contains(position))
        return;
    selected_.reset();
    drag_.gesture = Gesture::range;
    rangeDate_ = startDate_.addDays(geometry.dayAt(position.x()));
    // The range starts as the single row under the press.
    rangeAnchorRow_ = rangeEndRow_ = geometry.rowAt(position.y());
    viewport()->update();
}

void CalendarDayView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint position = event->position().toPoint();
    if (drag_.gesture == Gesture::none) {
        const Hit hit = hitAt(position);
        // With no hit, item is -1 but bottomEdge is false, so the && never indexes layout_.items
        // with it.
        const bool resizable = hit.bottomEdge && !index_.at(layout_.items[size_t(hit.item)].appointment).readOnly;
        viewport()->setCursor(resizable ? Qt::SizeVerCursor : Qt::ArrowCursor);
        return;
    }
    // A move is acted on only while the left button is held.
    if (!(event->buttons() & Qt::LeftButton))
        return;
    autoScroll(position);
    if (drag_.gesture == Gesture::range) {
        extendRange(position);
        return;
    }
    // A range grows at once, but a move or resize waits until the mouse has gone the platform's
    // drag distance.
    if (!drag_.started && (position - drag_.pressPosition).manhattanLength() < QApplication::startDragDistance())
        return;
    drag_.started = true;
    updateProposal(position);
}

void CalendarDayView::autoScroll(QPoint position)
{
    const QRectF grid = viewGeometry().gridArea();
    // A band move changes only days, so the grid does not scroll for it.
    if (drag_.gesture == Gesture::move && drag_.item.inBand)
        return;
    // Scrolls one row per mouse move while the pointer is above or below the grid.
    if (position.y() < grid.top())
        verticalScrollBar()->setValue(verticalScrollBar()->value() - rowHeight);
    else if (position.y() > grid.bottom())
        verticalScrollBar()->setValue(verticalScrollBar()->value() + rowHeight);
}

void CalendarDayView::extendRange(QPoint position)
{
    // Only the row changes; the range stays on the day of the press.
    const int row = viewGeometry().rowAt(position.y());
    if (row == rangeEndRow_)
        return;
    rangeEndRow_ = row;
    viewport()->update();
}

void CalendarDayView::updateProposal(QPoint position)
{
    const CalendarViewGeometry geometry = viewGeometry();
    const Appointment& original = drag_.original;
    const int dayShift = geometry.dayAt(position.x()) - drag_.pressDay;
    // The offset is rounded to the nearest row: 50 px / 20 = 2.5 rounds to 3 rows.
    const int rowShift = int(std::lround((position.y() + geometry.scrollY - drag_.pressContentY) / rowHeight));
    const QDate day = original.startDate();
    const int startMinutes = CalendarViewGeometry::minutesIn(original.start, day);
    const int endMinutes = CalendarViewGeometry::minutesIn(original.end, day);
    if (drag_.gesture == Gesture::resize) {
        // At least one row long, and no further than the day's end.
        const int latest = CalendarViewGeometry::minutesPerDay;
        // A resize ignores the day shift. For example, 09:00–10:00 with 30-minute rows dragged up
        // 3 rows gives 600 − 90 = 510 minutes, clamped to 570, so it ends at 09:30.
        const int earliest = std::min(startMinutes + rowMinutes_, latest);
        drag_.newStart = original.start;
        drag_.newEnd = CalendarViewGeometry::at(day, std::clamp(endMinutes + rowShift * rowMinutes_, earliest, latest));
    } else if (drag_.item.inBand) {
        // Band items keep their times and move by whole days only.
        drag_.newStart = original.start.addDays(dayShift);
        drag_.newEnd = original.end.addDays(dayShift);
    } else {
        // The appointment stays within its day.
        const int shift =
            std::clamp(rowShift * rowMinutes_, -startMinutes, CalendarViewGeometry::minutesPerDay - endMinutes);
        const QDate newDay = day.addDays(dayShift);
        drag_.newStart = CalendarViewGeometry::at(newDay, startMinutes + shift);
        drag_.newEnd = CalendarViewGeometry::at(newDay, endMinutes + shift);
    }
    viewport()->update();
}

void CalendarDayView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        finishDrag();
}

void CalendarDayView::finishDrag()
{
    // drag_ is copied and cleared before any signal, so receivers see no gesture in progress, and
    // the repaint removes the proposal.
    const Drag done = drag_;
    drag_ = Drag();
    viewport()->update();
    if (done.gesture == Gesture::range) {
        if (const auto range = selectedRange())
            emit rangeSelected(range->start, range->end);
        return;
    }
    // Nothing is reported for a press that never reached the drag distance or that ended at the
    // original times.
    if (!done.started || (done.newStart == done.original.start && done.newEnd == done.original.end))
        return;
    const Appointment& original = done.original;
    if (done.gesture == Gesture::resize)
        emit appointmentResized(original.entryId, original.startDate(), done.newStart, done.newEnd);
    else
        emit appointmentMoved(original.entryId, original.startDate(), done.newStart, done.newEnd);
}

void CalendarDayView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The press before the double click may have started a gesture; it is dropped here.
    drag_ = Drag();
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint position = event->position().toPoint();
    const Hit hit = hitAt(position);
    if (hit.item >= 0) {
        const Appointment& appointment = index_.at(layout_.items[size_t(hit.item)].appointment);
        emit appointmentActivated(appointment.entryId, appointment.startDate());
    } else if (const auto time = timeAt(position)) {
        emit emptyActivated(*time);
    }
}

void CalendarDayView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Escape) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    // Escape first drops a drag under way; only a second one leaves the view.
    if (drag_.started) {
        drag_ = Drag();
        viewport()->update();
        return;
    }
    emit escapePressed();
}

void CalendarDayView::contextMenuEvent(QContextMenuEvent* event)
{
    const Hit hit = hitAt(event->pos());
    if (hit.item >= 0) {
        const Appointment& appointment = index_.at(layout_.items[size_t(hit.item)].appointment);
        // A right click on an appointment selects it without starting a drag and keeps the
        // selected range.
        selected_ = std::make_pair(appointment.entryId, appointment.startDate());
        viewport()->update();
        emit appointmentSelected(appointment.entryId, appointment.startDate());
        return;
    }
    const auto time = timeAt(event->pos());
    if (!time)
        return;
    // "Add" acts on the selected range: a click outside it selects the row under the mouse.
    const auto range = selectedRange();
    const CalendarViewGeometry geometry = viewGeometry();
    // Only grid points can replace the range; a band point just asks for the menu.
    if (geometry.gridArea().contains(event->pos()) && (!range || *time < range->start || *time >= range->end)) {
        pressEmpty(event->pos());
        // No button is held for a context menu, so the range gesture set by pressEmpty is cleared
        // again; selectedRange is set, because pressEmpty has just set rangeDate_.
        drag_ = Drag();
        emit rangeSelected(selectedRange()->start, selectedRange()->end);
    }
    emit addRequested(event->globalPos());
}

} // namespace nw::gui
