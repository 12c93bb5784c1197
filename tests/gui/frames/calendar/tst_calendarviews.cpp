/*
 * Exercises the calendar's day, week and month views with Qt Test. Small helpers build
 * appointments on a fixed Monday and return a sized, shown and exposed view. Each data-driven slot
 * then sends synthetic mouse, key or context-menu events and checks appointment rectangles, the
 * times and dates found under points, and the signals recorded by QSignalSpy. Expected positions
 * are read back through viewGeometry(), so they follow scrolling, day widths and sub-columns
 * rather than fixed pixels. The last case calls appointmentBoxText directly with the application
 * font's metrics and a United Kingdom English locale.
 */
#include "gui/frames/calendar/CalendarAppointmentPainting.h"
#include "gui/frames/calendar/CalendarDayView.h"
#include "gui/frames/calendar/CalendarMonthView.h"
#include "gui/frames/calendar/CalendarViewColors.h"
#include "gui/frames/calendar/CalendarWeekView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

using nw::Appointment;
using nw::Appointments;
using nw::gui::appointmentBoxText;
using nw::gui::CalendarCellView;
using nw::gui::CalendarDayView;
using nw::gui::CalendarMonthView;
using nw::gui::CalendarViewColors;
using nw::gui::CalendarWeekView;

namespace {

// Every case is anchored on this date, which falls on a Monday. Week and month grids starting
// here, and day offsets such as addDays(2) meaning Wednesday, depend on that.
const QDate monday(2024, 6, 3);
// The two category names that day views are given through setCategories, in this order. With group
// mode on, personal takes sub-column 0 and work takes sub-column 1.
const QString personal = QStringLiteral("Personal");
const QString work = QStringLiteral("Work");

// Builds an appointment with a title derived from its id ("entry 7" for id 7) and a fixed colour.
// Tests can then match signals by entryId and locate rectangles by passing the same value back to
// appointmentRect.
Appointment appointment(qint32 entryId, const QDateTime& start, const QDateTime& end,
                        const QString& category = personal)
{
    Appointment made;
    made.entryId = entryId;
    made.start = start;
    made.end = end;
    made.title = QStringLiteral("entry %1").arg(entryId);
    made.category = category;
    made.color = QColor(120, 190, 240);
    return made;
}

// Shorthand for an appointment that starts and ends on the anchor Monday.
Appointment onMonday(qint32 entryId, QTime start, QTime end, const QString& category = personal)
{
    return appointment(entryId, QDateTime(monday, start), QDateTime(monday, end), category);
}

// Sets the date, day count, row length and appointments before showing the view, so the first
// layout already has its final geometry. If the window is not exposed, the helper only warns; the
// assertions that follow then fail on their own.
std::unique_ptr<CalendarDayView> shownDayView(int rowMinutes, int days, const Appointments& appointments)
{
    auto view = std::make_unique<CalendarDayView>();
    view->resize(1000, 700);
    view->setStartDate(monday);
    view->setDays(days);
    view->setRowMinutes(rowMinutes);
    view->setAppointments(appointments);
    view->show();
    if (!QTest::qWaitForWindowExposed(view.get()))
        qWarning("the day view was not exposed");
    return view;
}

// The cell-view counterpart of shownDayView, used for both CalendarWeekView and CalendarMonthView.
// Only the display date and the appointments are set before the view is shown.
template <typename View> std::unique_ptr<View> shownCellView(QDate displayDate, const Appointments& appointments)
{
    auto view = std::make_unique<View>();
    view->resize(900, 700);
    view->setDisplayDate(displayDate);
    view->setAppointments(appointments);
    view->show();
    if (!QTest::qWaitForWindowExposed(view.get()))
        qWarning("the view was not exposed");
    return view;
}

// A press, two moves and a release with the left button, as a hand drags.
void drag(QWidget* widget, QPoint from, QPoint to)
{
    // The intermediate move at the midpoint matters: a press followed directly by a release could
    // be taken as a click instead of a drag.
    QTest::mousePress(widget, Qt::LeftButton, {}, from);
    QTest::mouseMove(widget, from + (to - from) / 2);
    QTest::mouseMove(widget, to);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, to);
}

// A point in an appointment's body, clear of its bottom edge.
QPoint body(const QRectF& rect)
{
    // Taking the point 4 pixels below the top, instead of the centre, keeps a press meant to move
    // from landing on the resize strip when the box is one row tall.
    return QPoint(int(rect.center().x()), int(rect.top()) + 4);
}

// Returns the viewport point at the vertical middle of the given row and the horizontal middle of
// the given day. Row r begins at minute r × rowMinutes, so with 30-minute rows, row 29 is 14:30.
QPoint rowCentre(const CalendarDayView& view, int day, int row)
{
    const nw::gui::CalendarViewGeometry geometry = view.viewGeometry();
    return QPoint(int(geometry.dayLeft(day) + geometry.dayWidth() / 2),
                  int(geometry.yAt(row * view.rowMinutes()) + CalendarDayView::rowHeight / 2.0));
}

} // namespace

// Every slot that has a matching _data slot runs once per row added there, and QFETCH reads that
// row's columns by name.
class TestCalendarViews : public QObject
{
    Q_OBJECT

private slots:
    void dayRectFollowsTimes_data();
    void dayRectFollowsTimes();
    void overlappingShareTheColumn_data();
    void overlappingShareTheColumn();
    void categoryDecidesTheColumn_data();
    void categoryDecidesTheColumn();
    void allDayAndMultiDayGoToTheBand_data();
    void allDayAndMultiDayGoToTheBand();
    void dragMovesByRowsAndDays_data();
    void dragMovesByRowsAndDays();
    void bottomEdgeResizesTheEnd_data();
    void bottomEdgeResizesTheEnd();
    void readOnlyStaysPut_data();
    void readOnlyStaysPut();
    void emptyDragSelectsRows_data();
    void emptyDragSelectsRows();
    void doubleClickActivates();
    void contextMenuOnEmptyAsksToAdd();
    void monthGridStartsOnMonday_data();
    void monthGridStartsOnMonday();
    void weekRowsRunFromMonday_data();
    void weekRowsRunFromMonday();
    void cellDragShiftsDays_data();
    void cellDragShiftsDays();
    void fullMonthCellSaysHowManyMore();
    void onlyTheChosenCategoryIsListed_data();
    void onlyTheChosenCategoryIsListed();
    void escapeIsReported_data();
    void escapeIsReported();
    void aBoxKeepsItsTitle_data();
    void aBoxKeepsItsTitle();
};

void TestCalendarViews::dayRectFollowsTimes_data()
{
    QTest::addColumn<int>("rowMinutes");
    QTest::addColumn<int>("days");
    QTest::addColumn<int>("day");
    QTest::addColumn<QTime>("start");
    // An invalid QTime stands for midnight at the end of the day; the test turns it into 00:00 of
    // the following date.
    QTest::addColumn<QTime>("end"); // invalid: midnight at the end of the day
    QTest::addColumn<int>("topRow");
    QTest::addColumn<int>("height");

    // The expected heights take each row as 20 pixels: 60 minutes in 60-minute rows is 1 row,
    // giving 20. Half hours from 9:00 to 10:30 give 3 rows (60) starting at row 18 (540 / 30).
    QTest::newRow("hours") << 60 << 1 << 0 << QTime(9, 0) << QTime(10, 0) << 9 << 20;
    QTest::newRow("half hours, third day") << 30 << 3 << 2 << QTime(9, 0) << QTime(10, 30) << 18 << 60;
    // 8:20 is minute 500, so with 20-minute rows it starts at row 25. The 40 minutes up to 9:00
    // are 2 rows, 40 pixels.
    QTest::newRow("20 minutes, second day") << 20 << 5 << 1 << QTime(8, 20) << QTime(9, 0) << 25 << 40;
    QTest::newRow("quarters, fifth day") << 15 << 7 << 4 << QTime(13, 15) << QTime(14, 0) << 53 << 60;
    QTest::newRow("5 minutes, at midnight") << 5 << 1 << 0 << QTime(0, 0) << QTime(0, 30) << 0 << 120;
    // 23:50 is minute 1430 of 1-minute rows. The 10 minutes to midnight are 10 rows, 200 pixels,
    // which also checks that the box ends flush at the day's end.
    QTest::newRow("minutes, up to midnight") << 1 << 2 << 1 << QTime(23, 50) << QTime() << 1430 << 200;
    QTest::newRow("last of 31 days") << 10 << 31 << 30 << QTime(12, 0) << QTime(12, 30) << 72 << 60;
}

void TestCalendarViews::dayRectFollowsTimes()
{
    QFETCH(int, rowMinutes);
    QFETCH(int, days);
    QFETCH(int, day);
    QFETCH(QTime, start);
    QFETCH(QTime, end);
    QFETCH(int, topRow);
    QFETCH(int, height);

    const QDate date = monday.addDays(day);
    const Appointment shown = appointment(
        1, QDateTime(date, start), end.isValid() ? QDateTime(date, end) : QDateTime(date.addDays(1), QTime(0, 0)));
    const auto view = shownDayView(rowMinutes, days, {shown});
    // Scrolling brings the start into view, and moving the horizontal bar to its maximum keeps
    // later days visible, such as the 31st. Together they make appointmentRect and timeAt work on
    // on-screen points.
    view->scrollToTime(start);
    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());

    const QRectF rect = view->appointmentRect(shown);
    QVERIFY(!rect.isNull());
    const nw::gui::CalendarViewGeometry geometry = view->viewGeometry();
    // Adding scrollY and subtracting the grid top turns the viewport y into an offset from
    // midnight. With 20-pixel rows that offset must be within 1 pixel of topRow × 20.
    QVERIFY2(qAbs(rect.top() + geometry.scrollY - geometry.top() - topRow * CalendarDayView::rowHeight) <= 1,
             qPrintable(QString::number(rect.top())));
    QVERIFY2(qAbs(rect.height() - height) <= 2, qPrintable(QString::number(rect.height())));
    QVERIFY(rect.bottom() <= view->viewport()->height());
    // The lowest pixel of the box maps to the start of its last row, not to its end. For
    // 9:00–10:00 in 60-minute rows that is 9:00; for 23:50 to midnight in 1-minute rows it is
    // 23:59.
    const QDateTime last = shown.end.addSecs(-60LL * rowMinutes);
    QCOMPARE(view->timeAt(QPoint(int(rect.center().x()), int(rect.top()) + 1)), shown.start);
    QCOMPARE(view->timeAt(QPoint(int(rect.center().x()), int(rect.bottom()) - 1)), last);
}

void TestCalendarViews::overlappingShareTheColumn_data()
{
    // Flat pairs of times: entries 0 and 1 are the first appointment's start and end, entries 2
    // and 3 the second's, and so on.
    QTest::addColumn<QList<QTime>>("times"); // start, end, start, end, ...
    QTest::addColumn<QList<int>>("lanes");
    QTest::addColumn<int>("laneCount");

    QTest::newRow("overlapping") << QList<QTime>{{9, 0}, {11, 0}, {10, 0}, {12, 0}} << QList<int>{0, 1} << 2;
    // Back-to-back appointments (one ends at 10:00, the next starts at 10:00) do not overlap, so
    // both keep the single full-width lane.
    QTest::newRow("touching") << QList<QTime>{{9, 0}, {10, 0}, {10, 0}, {11, 0}} << QList<int>{0, 0} << 1;
    // The third appointment starts at 11:00, just as the first ends, so it reuses lane 0 while the
    // second still holds lane 1.
    QTest::newRow("chain reuses the free lane")
        << QList<QTime>{{9, 0}, {11, 0}, {10, 0}, {12, 0}, {11, 0}, {13, 0}} << QList<int>{0, 1, 0} << 2;
    QTest::newRow("three at once") << QList<QTime>{{9, 0}, {12, 0}, {9, 30}, {10, 30}, {10, 0}, {11, 0}}
                                   << QList<int>{0, 1, 2} << 3;
}

void TestCalendarViews::overlappingShareTheColumn()
{
    QFETCH(QList<QTime>, times);
    QFETCH(QList<int>, lanes);
    QFETCH(int, laneCount);

    Appointments appointments;
    for (int i = 0; i < times.size(); i += 2)
        appointments.push_back(onMonday(i / 2 + 1, times[i], times[i + 1]));
    // A lone one on the next day gives the full width.
    const Appointment lone =
        appointment(99, QDateTime(monday.addDays(1), QTime(9, 0)), QDateTime(monday.addDays(1), QTime(10, 0)));
    // The lone appointment on day 1 has no neighbours, so its rectangle gives the full lane width
    // that the overlapping ones are split from.
    appointments.push_back(lone);
    const auto view = shownDayView(30, 2, appointments);
    view->scrollToTime(QTime(9, 0));

    const QRectF full = view->appointmentRect(lone);
    const qreal dayWidth = view->viewGeometry().dayWidth();
    for (int i = 0; i < lanes.size(); ++i) {
        const QRectF rect = view->appointmentRect(appointments[size_t(i)]);
        // Each lane is about a laneCount-th of the full width. The tolerance grows with the lane
        // count because a gap is taken out between lanes.
        QVERIFY2(qAbs(rect.width() * laneCount - full.width()) <= 2 * laneCount + 2, qPrintable(QString::number(i)));
        // Subtracting one day width moves the lone box's left edge back to day 0. The lane pitch
        // (full.width() + 2) / laneCount allows for a gap of about 2 pixels; for example, width
        // 100 with 2 lanes puts lane 1 at 51.
        const qreal expectedLeft = full.left() - dayWidth + lanes[i] * (full.width() + 2) / laneCount;
        QVERIFY2(qAbs(rect.left() - expectedLeft) <= 2, qPrintable(QString::number(i)));
        for (int j = 0; j < i; ++j) {
            // Boxes in different lanes must never overlap; boxes in the same lane are not
            // compared, since touching ones may share an edge.
            if (lanes[i] != lanes[j])
                QVERIFY(!rect.intersects(view->appointmentRect(appointments[size_t(j)])));
        }
    }
}

void TestCalendarViews::categoryDecidesTheColumn_data()
{
    QTest::addColumn<bool>("groupMode");
    QTest::addColumn<QString>("singleCategory");
    QTest::addColumn<QString>("category");
    QTest::addColumn<int>("subColumn"); // -1: not shown

    // In group mode each known category gets its own sub-column, and an unknown category such as
    // Garden is not drawn at all.
    QTest::newRow("group, personal") << true << QString() << personal << 0;
    QTest::newRow("group, work") << true << QString() << work << 1;
    QTest::newRow("group, unknown category") << true << QString() << QStringLiteral("Garden") << -1;
    // With group mode off, only the single chosen category is drawn, and it takes the whole day
    // column as sub-column 0.
    QTest::newRow("single work, work") << false << work << work << 0;
    QTest::newRow("single work, personal") << false << work << personal << -1;
    QTest::newRow("single personal, personal") << false << personal << personal << 0;
}

void TestCalendarViews::categoryDecidesTheColumn()
{
    QFETCH(bool, groupMode);
    QFETCH(QString, singleCategory);
    QFETCH(QString, category);
    QFETCH(int, subColumn);

    const Appointment shown =
        appointment(1, QDateTime(monday.addDays(1), QTime(9, 0)), QDateTime(monday.addDays(1), QTime(10, 0)), category);
    const auto view = shownDayView(30, 3, {shown});
    // Categories, group mode and the chosen category are set after the view is shown, so these
    // setters must relayout by themselves for the expected rectangle to appear.
    view->setCategories({personal, work});
    view->setGroupMode(groupMode);
    view->setCategory(singleCategory);
    view->scrollToTime(QTime(8, 0));

    const QRectF rect = view->appointmentRect(shown);
    // A null rectangle is how appointmentRect reports an appointment that is not drawn.
    if (subColumn < 0) {
        QVERIFY(rect.isNull());
        return;
    }
    const nw::gui::CalendarViewGeometry geometry = view->viewGeometry();
    QCOMPARE(geometry.subColumns, groupMode ? 2 : 1);
    // Day 1 is the appointment's day; the box must stay inside its sub-column and fill more than
    // half of it.
    const qreal left = geometry.subColumnLeft(1, subColumn);
    QVERIFY(rect.left() >= left);
    QVERIFY(rect.right() <= left + geometry.subColumnWidth());
    QVERIFY(rect.width() > geometry.subColumnWidth() / 2);
    QCOMPARE(view->timeAt(rect.center().toPoint())->date(), monday.addDays(1));
}

void TestCalendarViews::allDayAndMultiDayGoToTheBand_data()
{
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QDateTime>("end");
    QTest::addColumn<bool>("allDay");
    QTest::addColumn<int>("firstDay");
    QTest::addColumn<int>("dayCount");

    // An all-day appointment running from 00:00 to the next day's 00:00 covers exactly one day of
    // the band.
    QTest::newRow("all day") << QDateTime(monday.addDays(1), QTime(0, 0)) << QDateTime(monday.addDays(2), QTime(0, 0))
                             << true << 1 << 1;
    QTest::newRow("across midnight") << QDateTime(monday, QTime(22, 0)) << QDateTime(monday.addDays(1), QTime(1, 0))
                                     << false << 0 << 2;
    // An appointment that began three days before the first shown day is clipped to day 0. It
    // still covers Monday and Tuesday, so it spans 2 day widths.
    QTest::newRow("begun before the shown days")
        << QDateTime(monday.addDays(-3), QTime(9, 0)) << QDateTime(monday.addDays(1), QTime(9, 0)) << false << 0 << 2;
}

void TestCalendarViews::allDayAndMultiDayGoToTheBand()
{
    QFETCH(QDateTime, start);
    QFETCH(QDateTime, end);
    QFETCH(bool, allDay);
    QFETCH(int, firstDay);
    QFETCH(int, dayCount);

    Appointment shown = appointment(1, start, end);
    shown.allDay = allDay;
    const auto view = shownDayView(30, 3, {shown});
    const QRectF rect = view->appointmentRect(shown);
    const nw::gui::CalendarViewGeometry geometry = view->viewGeometry();
    // All-day and multi-day items are drawn in the band above the time grid, never as boxes in the
    // rows.
    QVERIFY(geometry.bandArea().contains(rect));
    QVERIFY(qAbs(rect.left() - geometry.dayLeft(firstDay)) <= 3);
    QVERIFY(qAbs(rect.width() - dayCount * geometry.dayWidth()) <= 5);
    const QPoint nearStart(int(rect.left()) + 3, int(rect.center().y()));
    // A point just inside the band item's left edge maps to midnight of its first shown day; for
    // the clipped case that is the anchor Monday, not the real start.
    QCOMPARE(view->timeAt(nearStart), QDateTime(monday.addDays(firstDay), QTime(0, 0)));
}

void TestCalendarViews::dragMovesByRowsAndDays_data()
{
    QTest::addColumn<int>("rowMinutes");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("days");
    QTest::addColumn<int>("minutesMoved");

    // A move is counted in whole rows: 5 rows of 12 minutes is 60 minutes, so the expected shift
    // is the same hour in every row size.
    QTest::newRow("one hour of hours") << 60 << 1 << 0 << 60;
    QTest::newRow("one hour of half hours") << 30 << 2 << 0 << 60;
    QTest::newRow("one hour of 12 minutes") << 12 << 5 << 0 << 60;
    QTest::newRow("one hour earlier in quarters") << 15 << -4 << 0 << -60;
    QTest::newRow("next day, same time") << 30 << 0 << 1 << 0;
    QTest::newRow("two days on, an hour later") << 20 << 3 << 2 << 60;
    // Dragging 12 hours up from 9:00 would go before midnight. The move stops at 00:00, a shift of
    // −9 hours, with the duration kept.
    QTest::newRow("no further than midnight") << 60 << -12 << 0 << -9 * 60;
}

void TestCalendarViews::dragMovesByRowsAndDays()
{
    QFETCH(int, rowMinutes);
    QFETCH(int, rows);
    QFETCH(int, days);
    QFETCH(int, minutesMoved);

    const Appointment moved = onMonday(7, QTime(9, 0), QTime(10, 0));
    const auto view = shownDayView(rowMinutes, 3, {moved});
    view->scrollToTime(QTime(8, 0));
    QSignalSpy movedSpy(view.get(), &CalendarDayView::appointmentMoved);
    QSignalSpy resizedSpy(view.get(), &CalendarDayView::appointmentResized);
    QSignalSpy selectedSpy(view.get(), &CalendarDayView::appointmentSelected);

    const QPoint from = body(view->appointmentRect(moved));
    // A day width across and a number of row heights down; with 20-pixel rows, rows = 2 means 40
    // pixels.
    const QPoint to = from + QPoint(int(days * view->viewGeometry().dayWidth()), rows * CalendarDayView::rowHeight);
    drag(view->viewport(), from, to);

    // The press selects the appointment once, and the drag then reports one move and no resize.
    QCOMPARE(selectedSpy.size(), 1);
    QCOMPARE(selectedSpy[0][0].toInt(), 7);
    QCOMPARE(resizedSpy.size(), 0);
    QCOMPARE(movedSpy.size(), 1);
    const QList<QVariant> arguments = movedSpy.takeFirst();
    QCOMPARE(arguments[0].toInt(), 7);
    // The signal carries the id, the original date, and the new start and end. Both ends shift by
    // the same amount, so the duration is kept.
    QCOMPARE(arguments[1].toDate(), monday);
    QCOMPARE(arguments[2].toDateTime(), moved.start.addDays(days).addSecs(60LL * minutesMoved));
    QCOMPARE(arguments[3].toDateTime(), moved.end.addDays(days).addSecs(60LL * minutesMoved));
}

void TestCalendarViews::bottomEdgeResizesTheEnd_data()
{
    QTest::addColumn<int>("rowMinutes");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QTime>("newEnd");

    QTest::newRow("two half hours longer") << 30 << 2 << QTime(11, 0);
    QTest::newRow("a quarter shorter") << 15 << -1 << QTime(9, 45);
    // Dragging the end 5 half hours up from 10:00 would reach 7:30, before the start. The end
    // stops one row after the start, at 9:30.
    QTest::newRow("at least one row") << 30 << -5 << QTime(9, 30);
    // Twenty hours down from 10:00 would pass midnight; the end is held at 00:00, which belongs to
    // the next date.
    QTest::newRow("no further than midnight") << 60 << 20 << QTime(0, 0);
}

void TestCalendarViews::bottomEdgeResizesTheEnd()
{
    QFETCH(int, rowMinutes);
    QFETCH(int, rows);
    QFETCH(QTime, newEnd);

    const Appointment resized = onMonday(3, QTime(9, 0), QTime(10, 0));
    const auto view = shownDayView(rowMinutes, 1, {resized});
    view->scrollToTime(QTime(8, 0));
    QSignalSpy movedSpy(view.get(), &CalendarDayView::appointmentMoved);
    QSignalSpy resizedSpy(view.get(), &CalendarDayView::appointmentResized);

    const QRectF rect = view->appointmentRect(resized);
    // Two pixels above the bottom edge is inside the resize strip, unlike body(), which aims near
    // the top.
    const QPoint from(int(rect.center().x()), int(rect.bottom()) - 2);
    drag(view->viewport(), from, from + QPoint(0, rows * CalendarDayView::rowHeight));

    QCOMPARE(movedSpy.size(), 0);
    QCOMPARE(resizedSpy.size(), 1);
    const QList<QVariant> arguments = resizedSpy.takeFirst();
    QCOMPARE(arguments[0].toInt(), 3);
    // A resize keeps the start; only argument 3, the end, changes.
    QCOMPARE(arguments[2].toDateTime(), resized.start);
    // A new end of 00:00 means the end of the anchor day, so its date is the following day.
    const QDate endDate = newEnd == QTime(0, 0) ? monday.addDays(1) : monday;
    QCOMPARE(arguments[3].toDateTime(), QDateTime(endDate, newEnd));
}

void TestCalendarViews::readOnlyStaysPut_data()
{
    QTest::addColumn<bool>("bottomEdge");

    QTest::newRow("body") << false;
    QTest::newRow("bottom edge") << true;
}

void TestCalendarViews::readOnlyStaysPut()
{
    QFETCH(bool, bottomEdge);

    Appointment fixed = onMonday(5, QTime(9, 0), QTime(10, 0));
    fixed.readOnly = true;
    const auto view = shownDayView(30, 2, {fixed});
    view->scrollToTime(QTime(8, 0));
    QSignalSpy movedSpy(view.get(), &CalendarDayView::appointmentMoved);
    QSignalSpy resizedSpy(view.get(), &CalendarDayView::appointmentResized);
    QSignalSpy selectedSpy(view.get(), &CalendarDayView::appointmentSelected);
    QSignalSpy rangeSpy(view.get(), &CalendarDayView::rangeSelected);

    const QRectF rect = view->appointmentRect(fixed);
    const QPoint from = bottomEdge ? QPoint(int(rect.center().x()), int(rect.bottom()) - 2) : body(rect);
    // The drag goes one day across and three rows down from either the body or the bottom edge.
    drag(view->viewport(), from, from + QPoint(int(view->viewGeometry().dayWidth()), 3 * CalendarDayView::rowHeight));

    // A read-only appointment can still be selected, but it is neither moved nor resized, and the
    // drag does not turn into an empty-range selection either.
    QCOMPARE(selectedSpy.size(), 1);
    QCOMPARE(movedSpy.size(), 0);
    QCOMPARE(resizedSpy.size(), 0);
    QCOMPARE(rangeSpy.size(), 0);
}

void TestCalendarViews::emptyDragSelectsRows_data()
{
    QTest::addColumn<int>("rowMinutes");
    QTest::addColumn<int>("fromRow");
    QTest::addColumn<int>("toRow");
    QTest::addColumn<QTime>("start");
    QTest::addColumn<QTime>("end");

    // Rows 20 to 22 of half hours include row 22 as a whole: 10:00 up to 11:00 + 30 minutes =
    // 11:30.
    QTest::newRow("half hours down") << 30 << 20 << 22 << QTime(10, 0) << QTime(11, 30);
    // Dragging upwards gives the same range, so the start is always the earlier bound.
    QTest::newRow("half hours up") << 30 << 22 << 20 << QTime(10, 0) << QTime(11, 30);
    QTest::newRow("one row of quarters") << 15 << 40 << 40 << QTime(10, 0) << QTime(10, 15);
    // Row 100 of 6-minute rows is 10:00, and row 104 ends at 104 × 6 + 6 = 630 minutes, which is
    // 10:30.
    QTest::newRow("6 minutes") << 6 << 100 << 104 << QTime(10, 0) << QTime(10, 30);
}

void TestCalendarViews::emptyDragSelectsRows()
{
    QFETCH(int, rowMinutes);
    QFETCH(int, fromRow);
    QFETCH(int, toRow);
    QFETCH(QTime, start);
    QFETCH(QTime, end);

    const auto view = shownDayView(rowMinutes, 3, {});
    // Scrolling to 9:30 keeps rows from 10:00 on visible for every row length in the table.
    view->scrollToTime(QTime(9, 30));
    QSignalSpy rangeSpy(view.get(), &CalendarDayView::rangeSelected);

    // A few pixels off the rows' centres: the bounds still fall on the rows' edges.
    drag(view->viewport(), rowCentre(*view, 1, fromRow) + QPoint(0, 3), rowCentre(*view, 1, toRow) - QPoint(0, 4));

    const QDateTime expectedStart(monday.addDays(1), start);
    const QDateTime expectedEnd(monday.addDays(1), end);
    // The view keeps the selection as well as signalling it, and both must agree.
    const auto range = view->selectedRange();
    QVERIFY(range);
    QCOMPARE(range->start, expectedStart);
    QCOMPARE(range->end, expectedEnd);
    QCOMPARE(rangeSpy.size(), 1);
    QCOMPARE(rangeSpy[0][0].toDateTime(), expectedStart);
    QCOMPARE(rangeSpy[0][1].toDateTime(), expectedEnd);
}

void TestCalendarViews::doubleClickActivates()
{
    const Appointment shown = onMonday(4, QTime(9, 0), QTime(10, 0));
    const auto view = shownDayView(30, 2, {shown});
    view->scrollToTime(QTime(8, 0));
    QSignalSpy activatedSpy(view.get(), &CalendarDayView::appointmentActivated);
    QSignalSpy emptySpy(view.get(), &CalendarDayView::emptyActivated);

    // The first double click lands on the appointment and activates it with its id and date.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, body(view->appointmentRect(shown)));
    QCOMPARE(activatedSpy.size(), 1);
    QCOMPARE(activatedSpy[0][0].toInt(), 4);
    QCOMPARE(activatedSpy[0][1].toDate(), monday);
    QCOMPARE(emptySpy.size(), 0);

    // The second double click lands on empty row 29 of day 1, which is 14:30 on the Tuesday. It
    // reports emptyActivated, and the appointment count stays at 1.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, rowCentre(*view, 1, 29));
    QCOMPARE(emptySpy.size(), 1);
    QCOMPARE(emptySpy[0][0].toDateTime(), QDateTime(monday.addDays(1), QTime(14, 30)));
    QCOMPARE(activatedSpy.size(), 1);
}

void TestCalendarViews::contextMenuOnEmptyAsksToAdd()
{
    const auto view = shownDayView(60, 1, {});
    view->scrollToTime(QTime(8, 0));
    QSignalSpy addSpy(view.get(), &CalendarDayView::addRequested);

    const QPoint at = rowCentre(*view, 0, 11);
    // The event is built and sent directly rather than simulated with QTest, since context-menu
    // events need both the local and the global position.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &event);

    // A right click on empty row 11 of hourly rows asks for an addition once and also selects that
    // hour, 11:00 to 12:00.
    QCOMPARE(addSpy.size(), 1);
    const auto range = view->selectedRange();
    QVERIFY(range);
    QCOMPARE(range->start, QDateTime(monday, QTime(11, 0)));
    QCOMPARE(range->end, QDateTime(monday, QTime(12, 0)));
}

void TestCalendarViews::monthGridStartsOnMonday_data()
{
    QTest::addColumn<QDate>("displayDate");
    QTest::addColumn<QDate>("firstShown");
    // A date from a working day is used, so its cell is not drawn in a weekend shade and the
    // colour checks below are not affected.
    QTest::addColumn<QDate>("neighbour"); // a working day of another month in the grid
    QTest::addColumn<QDate>("own");       // a working day of the month

    // The month's first day is a Saturday, so the grid begins on the Monday five days earlier, in
    // the previous month.
    QTest::newRow("June 2024 starts on a Saturday")
        << QDate(2024, 6, 15) << QDate(2024, 5, 27) << QDate(2024, 5, 29) << QDate(2024, 6, 4);
    // The month starts on a Monday, so the grid begins on its first day.
    QTest::newRow("July 2024 starts on a Monday")
        << QDate(2024, 7, 31) << QDate(2024, 7, 1) << QDate(2024, 8, 7) << QDate(2024, 7, 3);
    // A 28-day month starting on a Monday fills exactly four rows, which leaves later rows to the
    // next month; a date in them counts as a neighbour.
    QTest::newRow("February 2021 fills four weeks")
        << QDate(2021, 2, 1) << QDate(2021, 2, 1) << QDate(2021, 3, 10) << QDate(2021, 2, 24);
    QTest::newRow("December 2024 ends in January")
        << QDate(2024, 12, 24) << QDate(2024, 11, 25) << QDate(2025, 1, 2) << QDate(2024, 12, 12);
}

void TestCalendarViews::monthGridStartsOnMonday()
{
    QFETCH(QDate, displayDate);
    QFETCH(QDate, firstShown);
    QFETCH(QDate, neighbour);
    QFETCH(QDate, own);

    const auto view = shownCellView<CalendarMonthView>(displayDate, {});
    QCOMPARE(view->firstShownDate(), firstShown);
    QCOMPARE(view->dateAt(0, 0), firstShown);
    QCOMPARE(view->dateAt(0, 0).dayOfWeek(), int(Qt::Monday));
    // The grid is 6 rows of 7 days, so its last cell (row 5, column 6) is 41 days after the first.
    QCOMPARE(view->dateAt(5, 6), firstShown.addDays(41));
    QCOMPARE(view->dateAt(view->cellRect(own).center()), own);
    QVERIFY(view->inShownMonth(own));
    QVERIFY(!view->inShownMonth(neighbour));

    // The empty lower part of each cell shows its background.
    const QImage image = view->grab().toImage();
    // Samples a pixel 4 pixels above the cell's bottom, where no appointment line is drawn, so it
    // shows the plain cell background.
    const auto background = [&](QDate date) {
        const QRect cell = view->cellRect(date);
        return image.pixelColor(cell.center().x(), cell.bottom() - 4);
    };
    // Colours are derived from the view's own palette, so the check follows the active style
    // instead of fixed RGB values.
    const CalendarViewColors colors(view->palette());
    QCOMPARE(background(neighbour).rgb(), colors.otherMonthCell.rgb());
    QCOMPARE(background(own).rgb(), colors.primeTime.rgb());
}

void TestCalendarViews::weekRowsRunFromMonday_data()
{
    QTest::addColumn<QDate>("displayDate");

    // Any day of the week, Monday to Sunday, shows the same week starting on the anchor Monday.
    QTest::newRow("Monday") << monday;
    QTest::newRow("Wednesday") << monday.addDays(2);
    QTest::newRow("Sunday") << monday.addDays(6);
}

void TestCalendarViews::weekRowsRunFromMonday()
{
    QFETCH(QDate, displayDate);

    const auto view = shownCellView<CalendarWeekView>(displayDate, {});
    QCOMPARE(view->firstShownDate(), monday);
    QCOMPARE(view->cellRect(monday).top(), 0);
    // Week cells are stacked vertically: each day's top lies below the previous day's.
    for (int day = 1; day < 7; ++day)
        QVERIFY(view->cellRect(monday.addDays(day)).top() > view->cellRect(monday.addDays(day - 1)).top());
    // Dates outside the shown week have no cell and give a null rectangle.
    QVERIFY(view->cellRect(monday.addDays(7)).isNull());
    QVERIFY(view->cellRect(monday.addDays(-1)).isNull());
}

void TestCalendarViews::cellDragShiftsDays_data()
{
    QTest::addColumn<bool>("month");
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QDateTime>("end");
    QTest::addColumn<QDate>("target");

    const QDateTime nineThirty(monday.addDays(1), QTime(9, 30));
    const QDateTime eleven(monday.addDays(1), QTime(11, 0));
    // Both views receive the same Tuesday appointment; only the target cell changes.
    QTest::newRow("week, two days on") << false << nineThirty << eleven << monday.addDays(3);
    QTest::newRow("week, a day back") << false << nineThirty << eleven << monday;
    QTest::newRow("month, a week on") << true << nineThirty << eleven << monday.addDays(8);
    // The month grid for the anchor's month runs into the next month's first week, so a cell there
    // is still a valid drop target.
    QTest::newRow("month, into the next month") << true << nineThirty << eleven << QDate(2024, 7, 2);
    // A move across midnight is reported relative to its start date: two days from Monday moves
    // both ends by two days.
    QTest::newRow("month, across midnight")
        << true << QDateTime(monday, QTime(22, 0)) << QDateTime(monday.addDays(1), QTime(2, 0)) << monday.addDays(2);
}

void TestCalendarViews::cellDragShiftsDays()
{
    QFETCH(bool, month);
    QFETCH(QDateTime, start);
    QFETCH(QDateTime, end);
    QFETCH(QDate, target);

    const Appointment moved = appointment(8, start, end);
    std::unique_ptr<CalendarCellView> view;
    if (month)
        view = shownCellView<CalendarMonthView>(monday, {moved});
    else
        view = shownCellView<CalendarWeekView>(monday, {moved});
    QSignalSpy movedSpy(view.get(), &CalendarCellView::appointmentMoved);
    QSignalSpy selectedSpy(view.get(), &CalendarCellView::appointmentSelected);

    const QRectF line = view->appointmentRect(moved);
    QVERIFY(!line.isNull());
    // The drag goes from the appointment's line to the centre of the target cell.
    drag(view.get(), line.center().toPoint(), view->cellRect(target).center());

    QCOMPARE(selectedSpy.size(), 1);
    QCOMPARE(movedSpy.size(), 1);
    // The shift is measured in whole days from the start date, so the times of day are kept. For
    // example, Tuesday to Thursday is a shift of 2.
    const qint64 days = start.date().daysTo(target);
    const QList<QVariant> arguments = movedSpy.takeFirst();
    QCOMPARE(arguments[0].toInt(), 8);
    QCOMPARE(arguments[1].toDate(), start.date());
    QCOMPARE(arguments[2].toDateTime(), start.addDays(days));
    QCOMPARE(arguments[3].toDateTime(), end.addDays(days));

    // Dropped on its own day, it has not moved.
    drag(view.get(), line.center().toPoint(), line.center().toPoint() + QPoint(30, 0));
    QCOMPARE(movedSpy.size(), 0);
}

void TestCalendarViews::fullMonthCellSaysHowManyMore()
{
    Appointments many;
    for (int i = 0; i < 30; ++i)
        many.push_back(onMonday(i + 1, QTime(8, i), QTime(9, 0)));
    const auto view = shownCellView<CalendarMonthView>(monday, many);

    const QRect cell = view->cellRect(monday);
    int listed = 0;
    // The loop counts how many appointments are listed, in the order given, and stops at the first
    // one with no line.
    for (const Appointment& each : many) {
        const QRectF line = view->appointmentRect(each);
        if (line.isNull())
            break;
        QVERIFY(QRectF(cell).contains(line));
        ++listed;
    }
    // Some lines are listed and some are not; every later appointment also has no line, so the
    // listed ones form a leading run.
    QVERIFY(listed > 0);
    QVERIFY(listed < 30);
    for (size_t i = size_t(listed); i < many.size(); ++i)
        QVERIFY(view->appointmentRect(many[i]).isNull());
}

void TestCalendarViews::onlyTheChosenCategoryIsListed_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("category");

    // Produces six rows, one for each view and category pair.
    for (const QString& view : {QStringLiteral("day"), QStringLiteral("week"), QStringLiteral("month")}) {
        for (const QString& category : {personal, work})
            QTest::newRow(qPrintable(view + QLatin1Char(' ') + category)) << view << category;
    }
}

void TestCalendarViews::onlyTheChosenCategoryIsListed()
{
    QFETCH(QString, view);
    QFETCH(QString, category);

    // Both appointments share the same time, so whether each is drawn depends on its category
    // alone.
    const Appointments both = {onMonday(1, QTime(9, 0), QTime(10, 0), personal),
                               onMonday(2, QTime(9, 0), QTime(10, 0), work)};
    std::function<QRectF(const Appointment&)> rectOf;
    std::unique_ptr<QWidget> shown;
    if (view == QLatin1String("day")) {
        auto dayView = shownDayView(30, 1, both);
        dayView->setCategories({personal, work});
        dayView->setCategory(category);
        dayView->scrollToTime(QTime(8, 0));
        // The lambda captures a raw pointer. Moving the unique_ptr into shown keeps the widget
        // alive for as long as rectOf is used.
        rectOf = [day = dayView.get()](const Appointment& each) { return day->appointmentRect(each); };
        shown = std::move(dayView);
    } else {
        std::unique_ptr<CalendarCellView> cellView;
        if (view == QLatin1String("week"))
            cellView = shownCellView<CalendarWeekView>(monday, both);
        else
            cellView = shownCellView<CalendarMonthView>(monday, both);
        // Cell views are not given a category list; setCategory alone chooses what is listed.
        cellView->setCategory(category);
        rectOf = [cells = cellView.get()](const Appointment& each) { return cells->appointmentRect(each); };
        shown = std::move(cellView);
    }
    for (const Appointment& each : both)
        QCOMPARE(!rectOf(each).isNull(), each.category == category);
}

void TestCalendarViews::escapeIsReported_data()
{
    QTest::addColumn<QString>("objectName");

    QTest::newRow("day") << QStringLiteral("dayView");
    QTest::newRow("week") << QStringLiteral("weekView");
    QTest::newRow("month") << QStringLiteral("monthView");
}

void TestCalendarViews::escapeIsReported()
{
    QFETCH(QString, objectName);

    // The window owns the three views through the parent argument and deletes them when it goes
    // out of scope.
    QWidget window;
    new CalendarDayView(&window);
    new CalendarWeekView(&window);
    new CalendarMonthView(&window);
    window.show();
    // The lookup relies on each view setting its own objectName, as "dayView", "weekView" or
    // "monthView".
    auto* view = window.findChild<QWidget*>(objectName);
    QVERIFY(view);
    // The string-based SIGNAL macro is used because view is only a QWidget*, so no typed member
    // pointer is available.
    QSignalSpy escapeSpy(view, SIGNAL(escapePressed()));
    QTest::keyClick(view, Qt::Key_Escape);
    QCOMPARE(escapeSpy.size(), 1);
}

// However small the box, its title is shown (cut with "…" at worst) and the times are never cut
// into a fragment such as "09:0".
void TestCalendarViews::aBoxKeepsItsTitle_data()
{
    QTest::addColumn<qreal>("widthInChars"); // average characters
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("times");      // the whole span shown
    QTest::addColumn<bool>("wholeTitle"); // the title not cut
    QTest::newRow("one line, room for both") << 40.0 << 1 << true << true;
    // At 12 average characters the title and the times do not both fit on one line. The title wins
    // and is cut, so no span appears.
    QTest::newRow("one line, narrow: the title") << 12.0 << 1 << false << false;
    QTest::newRow("two lines: the times above") << 40.0 << 2 << true << true;
    // Three narrow lines leave room for the whole title across them, but not for the full time
    // span.
    QTest::newRow("two lines, narrow") << 8.0 << 3 << false << true;
}

void TestCalendarViews::aBoxKeepsItsTitle()
{
    QFETCH(qreal, widthInChars);
    QFETCH(int, lines);
    QFETCH(bool, times);
    QFETCH(bool, wholeTitle);
    // A fixed United Kingdom English locale makes the times come out as 24-hour "09:00", matching
    // the span below.
    const QLocale locale(QLocale::English, QLocale::UnitedKingdom);
    const QFontMetricsF metrics(QApplication::font());
    Appointment shown = onMonday(1, QTime(9, 0), QTime(10, 0));
    shown.title = QStringLiteral("Dentist appointment");
    // The extra pixel on the height makes exactly the given number of lines fit, without rounding
    // losing the last one.
    const QSizeF area(widthInChars * metrics.averageCharWidth(), lines * metrics.lineSpacing() + 1);
    const QString text = appointmentBoxText(shown, metrics, area, true, locale);
    const QString span = QStringLiteral("09:00–10:00");
    QCOMPARE(text.contains(span), times);
    // No time cut in two, as "09:0" was.
    QVERIFY2(!text.contains(QRegularExpression(QStringLiteral("09:0(?!0)|09:00–(?!10:00)"))), qPrintable(text));
    QVERIFY2(text.contains(QLatin1String("Dent")), qPrintable(text));
    QCOMPARE(text.contains(shown.title), wholeTitle);
    const QString firstLine = text.section(QLatin1Char('\n'), 0, 0);
    // The first line must fit the box width, measured with the same font metrics.
    QVERIFY2(metrics.horizontalAdvance(firstLine) <= area.width(), qPrintable(firstLine));
    // When the fourth argument is false, the text is the bare title with no times.
    QCOMPARE(appointmentBoxText(shown, metrics, area, false, locale), shown.title);
}

QTEST_MAIN(TestCalendarViews)
#include "tst_calendarviews.moc"
