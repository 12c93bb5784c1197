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

    enum Type : qint32
    {
        Task = 0,
        Event = 1,
    };

    // "100%" and "Deleted" close an entry; every other status leaves it open.
    bool isClosed() const;
    bool repeats() const { return RptYear != 0 || RptMonth != 0 || RptWeek != 0 || RptDay != 0; }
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

// Where a new entry starts: the next whole hour after `now`, or `now` when it is one.
QDateTime newEntryStart(const QDateTime& now);

// The statuses the dialog and the task list's menu offer, in their order.
const QStringList& entryStatuses();

} // namespace nw
