#pragma once

#include "store/Outcome.h"
#include "store/PackageReader.h"

#include <QString>

#include <optional>
#include <vector>

namespace nw {

class Package;

// An iCalendar file registered with a calendar item: its events are shown, read-only, beside the
// item's own entries. The file's text lives in the package; the source records where it came
// from, so that an update can copy it in again.
struct ICalSource
{
    qint32 SourceID = 0;
    QString Name;
    qint32 Type = 0; // 0 "Local File", 1 "Internet"
    qint32 AutoUpdate = 0;
    QString Color = QStringLiteral("clRed"); // a colour name ("clRed") or a number, as stored
    QString Source;                          // the file's path or the internet address
    qint32 CalType = 0;                      // 0 "Events", 1 "Tasks"

    friend bool operator==(const ICalSource&, const ICalSource&) = default;
};

// The sources of calendar items, kept in each item's record of Calendar.xml ("nwiCalItemz"), and
// their files, kept as package members.
class CalendarSources
{
public:
    explicit CalendarSources(Package& package);

    std::vector<ICalSource> sources(qint32 itemId);
    // A new source with an ID from "nwiCalCount", its file's text written into the package at
    // once; nothing is added when the name is empty or the member cannot be written.
    struct Added : Outcome
    {
        qint32 sourceId = 0;
    };
    Added addSource(qint32 itemId, const ICalSource& source, const QByteArray& fileText);
    // The source's record rewritten from the fields given (its ID stays); false when none has it.
    bool updateSource(qint32 itemId, const ICalSource& source);
    // Removes the source's record; its file stays in the package, as it always has.
    bool removeSource(qint32 itemId, qint32 sourceId);
    // The file's text copied in again (an update).
    Outcome replaceFile(qint32 itemId, qint32 sourceId, const QByteArray& fileText);
    // The file's text: the member named with a separator between the two IDs, or the one older
    // packages named without (where item 1 with source 23 and item 12 with source 3 collide).
    MemberRead file(qint32 itemId, qint32 sourceId) const;

    static QString memberName(qint32 itemId, qint32 sourceId);
    static QString olderMemberName(qint32 itemId, qint32 sourceId);

private:
    Package& package_;
};

} // namespace nw
