#pragma once

#include <QColor>
#include <QDateTime>
#include <QString>

#include <vector>

namespace nw {

// One occurrence of a calendar entry as the day, week and month views draw it. A repeating entry
// gives one appointment per occurrence, all with the entry's ID; the occurrence's start date
// tells them apart.
struct Appointment
{
    qint32 entryId = 0;
    QDateTime start;
    QDateTime end; // after start; an all-day appointment ends at 00:00 of the day after its last
    bool allDay = false;
    QString title;       // the entry's name
    QString description; // "name : plain description", for hints
    QString category;    // the schedule it belongs to: "Personal" or "Work"
    QColor color;
    bool closed = false;   // drawn faded
    bool readOnly = false; // an iCalendar source's event: never moved or resized
    // Which occurrence it is: its start as its repeat puts it, before an override moved it.
    QDateTime occurrence;

    QDate startDate() const { return start.date(); }
};

using Appointments = std::vector<Appointment>;

} // namespace nw
