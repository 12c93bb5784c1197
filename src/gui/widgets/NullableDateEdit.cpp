#include "NullableDateEdit.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QToolButton>

namespace nw::gui {

namespace {

// The edit's lowest date stands for "no date": Qt shows its special value text there, a blank.
const QDate noDate(1600, 1, 1);

} // namespace

NullableDateEdit::NullableDateEdit(QWidget* parent)
    : QWidget(parent), edit_(new QDateEdit(this)), clear_(new QToolButton(this))
{
    edit_->setObjectName(QStringLiteral("dateEdit"));
    edit_->setCalendarPopup(true);
    edit_->setMinimumDate(noDate);
    edit_->setSpecialValueText(QStringLiteral(" "));
    edit_->setDisplayFormat(QStringLiteral("dd MMMM yyyy"));
    edit_->calendarWidget()->installEventFilter(this);
    clear_->setObjectName(QStringLiteral("clearDate"));
    clear_->setText(QStringLiteral("\u2715"));
    clear_->setToolTip(QStringLiteral("No date"));
    clear_->setAutoRaise(true);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(edit_, 1);
    layout->addWidget(clear_);
    setFocusProxy(edit_);

    connect(edit_, &QDateEdit::dateChanged, this, [this] {
        clear_->setEnabled(!isEmpty());
        if (!settingDate_)
            emit dateEdited();
    });
    connect(clear_, &QToolButton::clicked, this, [this] {
        if (isEmpty())
            return;
        showValue(QDate());
        emit dateEdited();
    });
    showValue(QDate());
}

void NullableDateEdit::showValue(const QDate& date)
{
    settingDate_ = true;
    edit_->setDate(date.isValid() && date > noDate ? date : noDate);
    settingDate_ = false;
    clear_->setEnabled(!isEmpty());
}

void NullableDateEdit::setDate(const QDate& date)
{
    showValue(date);
}

QDate NullableDateEdit::date() const
{
    return isEmpty() ? QDate() : edit_->date();
}

bool NullableDateEdit::isEmpty() const
{
    return edit_->date() <= noDate;
}

bool NullableDateEdit::eventFilter(QObject* watched, QEvent* event)
{
    // Without a date the drop-down would open in the year 1600.
    if (watched == edit_->calendarWidget() && event->type() == QEvent::Show && isEmpty()) {
        const QDate today = QDate::currentDate();
        edit_->calendarWidget()->setCurrentPage(today.year(), today.month());
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace nw::gui
