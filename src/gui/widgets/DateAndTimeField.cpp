/*
 * Pairs a date field and a time field into one moment. Both fields accept empty text, so an absent
 * moment can be shown. setMoment goes through setDate and setTime, which emit no edited, so only
 * the user's changes reach the forwarded edited signal.
 */
#include "DateAndTimeField.h"

#include <QHBoxLayout>

namespace nw::gui {

DateAndTimeField::DateAndTimeField(QWidget* parent)
    : QWidget(parent), date_(new DateTimeField(DateTimeField::Kind::Date, this)),
      time_(new DateTimeField(DateTimeField::Kind::Time, this))
{
    date_->setObjectName(QStringLiteral("date"));
    time_->setObjectName(QStringLiteral("time"));
    date_->setEmptyAllowed(true);
    time_->setEmptyAllowed(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(date_, 1);
    layout->addWidget(time_);
    setFocusProxy(date_);
    connect(date_, &DateTimeField::edited, this, &DateAndTimeField::edited);
    connect(time_, &DateTimeField::edited, this, &DateAndTimeField::edited);
}

void DateAndTimeField::setMoment(const QDateTime& moment)
{
    date_->setDate(moment.isValid() ? moment.date() : QDate());
    time_->setTime(moment.isValid() ? moment.time() : QTime());
}

QDateTime DateAndTimeField::moment() const
{
    // A time without a date is dropped and the moment is invalid.
    if (!date_->date().isValid())
        return {};
    return QDateTime(date_->date(), time_->time().isValid() ? time_->time() : QTime(0, 0));
}

bool DateAndTimeField::commit()
{
    // The date is read first, and reading stops at the first field that fails, so at most one
    // field is focused with its problem.
    for (DateTimeField* field : {date_, time_}) {
        if (!field->commit()) {
            field->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    return true;
}

} // namespace nw::gui
