/*
 * Keeps a date or time value apart from its line edit's text and joins the two in three places.
 * showValue writes the value's text and records it in shownFormatText_; commit parses the text
 * only when it differs from that; setValue, the one place the value changes, emits valueChanged
 * and, for the user's changes, edited. The format shown depends on the field's width, so resizes
 * and font or locale changes feed back into the text and the size hints. Stepping and the calendar
 * both go through commit first, so typed text is read before they act.
 */
#include "DateTimeField.h"

#include "types/common/TypedDates.h"

#include <QAction>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolTip>

namespace nw::gui {

DateTimeField::DateTimeField(Kind kind, QWidget* parent) : QLineEdit(parent), kind_(kind)
{
    // The format is read from the widget's locale at construction.
    format_ = kind == Kind::Date ? locale().dateFormat(QLocale::LongFormat) : timeFormatWithoutZone(locale());
    if (kind == Kind::Date) {
        QIcon icon = QIcon::fromTheme(QStringLiteral("x-office-calendar"));
        // Without a themed calendar icon, the style's down arrow is used.
        if (icon.isNull())
            icon = style()->standardIcon(QStyle::SP_ArrowDown);
        QAction* drop = addAction(icon, QLineEdit::TrailingPosition);
        drop->setObjectName(QStringLiteral("dropDownCalendar"));
        drop->setToolTip(tr("Choose from a calendar (Alt+Down)"));
        connect(drop, &QAction::triggered, this, &DateTimeField::dropDownCalendar);
    }
    // Records the empty text of the null value, so a commit before any typing has nothing to read.
    showValue();
}

void DateTimeField::setDisplayFormat(const QString& format)
{
    format_ = format;
    showValue();
    // The size hints are worked out from the format, so the layout has to ask for them again.
    updateGeometry();
}

QString DateTimeField::shownText() const
{
    // A null value shows as empty text.
    if (kind_ == Kind::Date)
        return date_.isValid() ? locale().toString(date_, shownFormat()) : QString();
    return time_.isValid() ? locale().toString(time_, shownFormat()) : QString();
}

void DateTimeField::showValue()
{
    shownFormatText_ = shownText();
    setText(shownFormatText_);
    // Resets the colour and tip that showProblem may have set; problem_ is left to the caller.
    setPalette(QPalette());
    setToolTip(QString());
}

void DateTimeField::setDate(const QDate& date)
{
    setValue(date, time_, false);
}

void DateTimeField::setTime(const QTime& time)
{
    setValue(date_, time, false);
}

void DateTimeField::setValue(const QDate& date, const QTime& time, bool byUser)
{
    // Once a value is set, the old reason no longer applies.
    problem_.clear();
    const bool changed = date != date_ || time != time_;
    date_ = date;
    time_ = time;
    // The text is rewritten even when the value is unchanged. Text typed in another form that
    // reads to the current value returns to the field's own form, with no signal.
    showValue();
    if (!changed)
        return;
    emit valueChanged();
    if (byUser)
        emit edited();
}

bool DateTimeField::commit()
{
    const QString typed = text();
    // Text left as it was last shown counts as read, without being parsed again.
    if (typed == shownFormatText_) {
        problem_.clear();
        return true;
    }
    if (kind_ == Kind::Date) {
        const TypedDate read = dateFromTyped(typed, locale());
        // Text that reads to no date and gives no problem is refused unless an empty field is
        // allowed.
        if (!read.problem.isEmpty() || (!read.date.isValid() && !emptyAllowed_)) {
            showProblem(read.problem.isEmpty() ? tr("a date is needed here") : read.problem);
            return false;
        }
        setValue(read.date, time_, true);
    } else {
        const TypedTime read = timeFromTyped(typed, locale());
        if (!read.problem.isEmpty() || (!read.time.isValid() && !emptyAllowed_)) {
            showProblem(read.problem.isEmpty() ? tr("a time is needed here") : read.problem);
            return false;
        }
        setValue(date_, read.time, true);
    }
    return true;
}

void DateTimeField::showProblem(const QString& reason)
{
    const QString typed = text().trimmed();
    // The example is 31 December of this year, in the short form with a four-digit year, or 21:30
    // in the short time form.
    const QString example =
        kind_ == Kind::Date
            ? locale().toString(QDate(QDate::currentDate().year(), 12, 31), shortDateFormatWithFullYear(locale()))
            : locale().toString(QTime(21, 30), locale().timeFormat(QLocale::ShortFormat));
    const QString what = kind_ == Kind::Date ? tr("a date") : tr("a time");
    // There are two wordings: an empty field is told what it needs; otherwise the typed text, the
    // reason and the example are quoted.
    problem_ = typed.isEmpty()
                   ? tr("This field needs %1, such as %2.").arg(what, example)
                   : tr("\"%1\" is not %2: %3. Type it as %4, for example.").arg(typed, what, reason, example);
    QPalette marked = palette();
    marked.setColor(QPalette::Text, QColor(200, 0, 0));
    setPalette(marked);
    setToolTip(problem_);
    // The tip appears under the field's bottom left corner for six seconds, beside the red text.
    QToolTip::showText(mapToGlobal(QPoint(0, height())), problem_, this, QRect(), 6000);
}

void DateTimeField::step(int amount)
{
    // Typed text is read first, so Up steps from what the user sees; text that does not read stops
    // the step.
    if (isReadOnly() || !commit())
        return;
    if (kind_ == Kind::Date)
        setValue((date_.isValid() ? date_ : QDate::currentDate()).addDays(amount), time_, true);
    else
        setValue(date_, (time_.isValid() ? time_ : QTime(0, 0)).addSecs(60 * amount), true);
    // The text is selected again so the next key typed replaces the new value.
    selectAll();
}

void DateTimeField::focusInEvent(QFocusEvent* event)
{
    // OtherFocusReason is among the reasons that select, so the field that
    // DateAndTimeField::commit focuses has its text selected. A mouse click leaves the caret where
    // it landed.
    QLineEdit::focusInEvent(event);
    // From the keyboard the whole text is taken, so that what is typed replaces it.
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason ||
        event->reason() == Qt::ShortcutFocusReason || event->reason() == Qt::OtherFocusReason)
        selectAll();
}

void DateTimeField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // Opening the calendar popup or switching windows leaves the edit under way alone.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    // Text that does not read is not kept out of sight: the tip says why, the value stays.
    if (!commit()) {
        // The reason is kept across showValue, so problem() still tells why the typed text was
        // dropped.
        const QString problem = problem_;
        showValue();
        problem_ = problem;
    }
}

void DateTimeField::keyPressEvent(QKeyEvent* event)
{
    const bool alt = event->modifiers() & Qt::AltModifier;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A text that does not read stays for mending; the dialog's default button waits.
        if (!commit()) {
            event->accept();
            return;
        }
        // Text that read, or was unchanged, goes on to QLineEdit like any other Enter.
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Alt with either Up or Down opens a date field's calendar. On a time field Alt is ignored
        // and the key steps.
        if (alt && kind_ == Kind::Date) {
            dropDownCalendar();
        } else {
            step(event->key() == Qt::Key_Up ? 1 : -1);
        }
        // Accepted in every case, so arrow keys neither move the caret nor reach the dialog.
        event->accept();
        return;
    case Qt::Key_F4:
        if (kind_ == Kind::Date) {
            dropDownCalendar();
            event->accept();
            return;
        }
        break;
    case Qt::Key_Escape:
        // Escape first takes back what was typed; a second one reaches the dialog.
        if (text() != shownFormatText_) {
            showValue();
            // problem_ is cleared as well, since the text it described is gone.
            problem_.clear();
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    QLineEdit::keyPressEvent(event);
}

void DateTimeField::dropDownCalendar()
{
    // The typed text is read first, so the calendar opens on it; text that does not read keeps the
    // calendar shut.
    if (isReadOnly() || !commit())
        return;
    // Created once, as a popup owned by the field, and reused on later drops.
    if (!calendar_) {
        calendar_ = new QCalendarWidget(this);
        calendar_->setObjectName(QStringLiteral("calendarPopup"));
        calendar_->setWindowFlags(Qt::Popup);
        calendar_->setFirstDayOfWeek(locale().firstDayOfWeek());
        connect(calendar_, &QCalendarWidget::clicked, this, [this](const QDate& date) {
            calendar_->hide();
            setValue(date, time_, true);
            // A click hands focus back with PopupFocusReason, which focusInEvent does not select
            // on.
            setFocus(Qt::PopupFocusReason);
        });
        connect(calendar_, &QCalendarWidget::activated, this, [this](const QDate& date) {
            calendar_->hide();
            // activated comes from Enter or a double click in the calendar; it only hides the
            // calendar and sets the value.
            setValue(date, time_, true);
        });
    }
    const QDate shown = date_.isValid() ? date_ : QDate::currentDate();
    calendar_->setSelectedDate(shown);
    calendar_->setCurrentPage(shown.year(), shown.month());
    calendar_->adjustSize();
    // Aligned to the field's right edge, where the button sits, and placed just below it.
    calendar_->move(mapToGlobal(QPoint(width() - calendar_->width(), height())));
    calendar_->show();
    calendar_->setFocus();
}

int DateTimeField::widestText(const QString& format) const
{
    const QFontMetrics metrics(font());
    // The placeholder's width is the floor, so the placeholder fits too.
    int widest = metrics.horizontalAdvance(placeholderText());
    if (kind_ == Kind::Date) {
        // Every month with every weekday and two-digit days: the longest names meet somewhere.
        for (int month = 1; month <= 12; ++month) {
            // Days 22 to 28 of each month of 2000 are seven days in a row, so every weekday name
            // meets every month name, all with two-digit days: 84 strings.
            for (int day = 22; day <= 28; ++day)
                widest =
                    std::max(widest, metrics.horizontalAdvance(locale().toString(QDate(2000, month, day), format)));
        }
    } else {
        // Every hour at 58:58, so one- and two-digit hours and both halves of the day are measured
        // with two-digit minutes and seconds.
        for (int hour = 0; hour < 24; ++hour)
            widest = std::max(widest, metrics.horizontalAdvance(locale().toString(QTime(hour, 58, 58), format)));
    }
    return widest;
}

int DateTimeField::widthFor(const QString& format) const
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    // The text, the cursor and the line edit's margins, and the calendar button beside them.
    const int button = kind_ == Kind::Date ? QLineEdit::sizeHint().height() : 0;
    // Two average characters leave room for the cursor. The style turns the content size into the
    // whole frame's size, with 60 pixels as the least.
    const QSize content(widestText(format) + 2 * fontMetrics().averageCharWidth() + button, fontMetrics().height());
    return std::max(style()->sizeFromContents(QStyle::CT_LineEdit, &option, content, this).width(), 60);
}

QString DateTimeField::shortFormat() const
{
    // A time field has no shorter form, so its minimum width equals its preferred one.
    return kind_ == Kind::Date ? shortDateFormatWithFullYear(locale()) : format_;
}

QString DateTimeField::shownFormat() const
{
    // Where a layout keeps the field narrower than its format wants, the short form is shown
    // whole rather than the long one cut.
    return width() >= widthFor(format_) ? format_ : shortFormat();
}

QSize DateTimeField::sizeHint() const
{
    return QSize(widthFor(format_), QLineEdit::sizeHint().height());
}

QSize DateTimeField::minimumSizeHint() const
{
    // The least width is the short form's; shownFormat switches to that form when the field is
    // narrower than the long one needs.
    return QSize(widthFor(shortFormat()), QLineEdit::sizeHint().height());
}

void DateTimeField::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    // An edit under way is left alone; the value's text follows the room it has.
    if (text() == shownFormatText_ && shownText() != shownFormatText_)
        showValue();
}

void DateTimeField::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    // Font and locale decide the measured widths, so the size hints are asked for again.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LocaleChange)
        updateGeometry();
}

} // namespace nw::gui
