#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace nw {

// One task or event of a calendar item, texts decoded, dates and times as stored ("yyyy\MM\dd",
// "HH-mm-ss"). An entry is known by its EntryID, unique in the package, never by its position.
struct TCalNodeData
{
    qint32 EntryID = 0;
    QString Name;
    QString Location;
    qint32 EntryType = 0; // 0 task, 1 event
    qint32 AllDay = 0;
    QString DateStart;
    QString DateEnd;
    QString TimeStart;
    QString TimeEnd;
    qint32 AlarmEnabled = 0;
    qint32 AlarmAdvance = 0;
    QString Category = QStringLiteral("Personal");
    qint32 Privacy = 0;  // 0 "Private", 1 "Public", 2 "iCal"
    qint32 Priority = 2; // 0 "Very High", 1 "High", 2 "Normal", 3 "Low"
    QString Status = QStringLiteral("0%");
    QString SendEmailTo = QStringLiteral(" ");
    QString LinkURL = QStringLiteral(" ");
    QByteArray Description; // the description's RTF
    qint32 RptYear = 0;
    qint32 RptMonth = 0;
    qint32 RptWeek = 0;
    qint32 RptDay = 0;
    QString ColorName; // an iCalendar source's colour; empty for stored entries

    // What other calendars say of the entry beyond the format's fields, kept beside them (see
    // EntryKept): read with the entry, written with it, copied with it into other packages.
    QString Uid;            // globally unique and kept for good: the one it came with, or one made once
    qint32 Sequence = 0;    // SEQUENCE: how often its schedule changed
    QDateTime LastModified; // LAST-MODIFIED, in UTC; invalid when not known
    // The zone its times were given in: an IANA name ("America/New_York"), "UTC" or "floating".
    // Empty for the entries made here, whose times are the system's zone. The date and time
    // fields always hold the local wall-clock times.
    QString Zone;
    // A repeat the four repeat fields cannot hold, with its exceptions and moved or cancelled
    // occurrences, as an iCalendar text (a VCALENDAR holding the master's DTSTART, DURATION,
    // RRULE, RDATE and EXDATE and one VEVENT per override, with the VTIMEZONEs they name). When
    // set it gives the occurrences; the repeat fields then hold the closest simple rule, for
    // other readers of the format.
    QString FullRule;
    // A task without dates: the date fields hold the day it came, for other readers.
    bool Undated = false;
    // The description as plain text exactly as another calendar gave it (blanks at the ends, line
    // breaks), while the RTF says the same; empty otherwise.
    QString PlainDescription;

    enum Type : qint32
    {
        Task = 0,
        Event = 1,
    };

    // "100%" and "Deleted" close an entry; every other status leaves it open.
    bool isClosed() const;
    // The format's repeat fields say it repeats.
    bool repeatFields() const { return RptYear != 0 || RptMonth != 0 || RptWeek != 0 || RptDay != 0; }
    bool hasFullRule() const { return !FullRule.isEmpty(); }
    // It has occurrences beyond its first: by the full rule when it has one, else by the fields.
    bool repeats() const { return hasFullRule() || repeatFields(); }
    // Start and end as stored; nullopt when a date or time text does not read.
    std::optional<QDateTime> start() const;
    std::optional<QDateTime> end() const;
    // What cannot be read of the entry's dates and times, for the user; empty when all read.
    QString timeProblem() const;

    friend bool operator==(const TCalNodeData&, const TCalNodeData&) = default;
};

// The flat copy of one entry, texts as stored (still encoded), that item export and import copy
// between packages. The repeat fields travel too, so a copied entry keeps repeating.
struct rCalendarItem
{
    qint32 ItemID = 0;
    QString Name;
    QString Description;
    qint32 EntryType = 0;
    qint32 AllDay = 0;
    QString DateStart;
    QString DateEnd;
    QString TimeStart;
    QString TimeEnd;
    qint32 AlarmEnabled = 0;
    qint32 AlarmAdvance = 0;
    QString Location;
    QString Category;
    qint32 Privacy = 0;
    qint32 Priority = 0;
    QString Status;
    QString SendEmailTo;
    QString LinkURL;
    qint32 RptYear = 0;
    qint32 RptMonth = 0;
    qint32 RptWeek = 0;
    qint32 RptDay = 0;
};

// A new UID for an entry: random, so that no two packages ever give the same one.
QString newEntryUid();

// The entry after a change the user made to what was `before`: its modify time is now, and its
// sequence counts one up when its schedule (dates, times, repeat) changed, as other calendars
// expect of a changed event.
void markChanged(TCalNodeData& changed, const TCalNodeData& before);

// Where a new entry starts: the next whole hour after `now`, or `now` when it is one.
QDateTime newEntryStart(const QDateTime& now);

// The statuses the dialog and the task list's menu offer, in their order.
const QStringList& entryStatuses();

} // namespace nw
