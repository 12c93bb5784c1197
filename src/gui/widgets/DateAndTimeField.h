#pragma once

#include "DateTimeField.h"

#include <QDateTime>
#include <QWidget>

namespace nw::gui {

// One moment as a date field and a time field side by side, both behaving as every date and time
// field of the program does (DateTimeField). The moment may be absent: both fields are then
// empty. Only the user's changes are announced, so a dialog can keep a value it was given (one it
// could not even read) unless the user changed it.
class DateAndTimeField : public QWidget
{
    Q_OBJECT

public:
    explicit DateAndTimeField(QWidget* parent = nullptr);

    // An invalid moment empties both fields. Emits nothing.
    void setMoment(const QDateTime& moment);
    // Invalid while the date is empty; an empty time is midnight.
    QDateTime moment() const;

    // Reads what is typed in both fields now, as Enter does: false, with the field that cannot
    // be read focused and saying why, when one of them cannot.
    bool commit();

    DateTimeField& dateField() const { return *date_; }
    DateTimeField& timeField() const { return *time_; }

signals:
    // The user changed the date or the time.
    void edited();

private:
    DateTimeField* date_;
    DateTimeField* time_;
};

} // namespace nw::gui
