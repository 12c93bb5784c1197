#pragma once

#include "Command.h"

#include "store/NodeData.h"

namespace nw {
class Package;
}

namespace nw::cli {

// iCalendar files and calendar items, for nwtool export and import.

bool isICalendarFileName(const QString& path);
// The item's entries as an iCalendar file; prints how many were written.
int exportCalendarFile(Package& package, const TNodeData& item, const QString& target, const CommandIo& io);

struct CalendarImportChoices
{
    bool asEntries = false; // --entries: events and tasks become the item's own entries
    QString name;           // --name: the source's name; the file's base name when empty
};
// Registers the file as a local-file source of the item (its text copied into the package), or
// imports its events and tasks as entries, then saves; prints the source's ID or the number of
// entries imported. A file that cannot be read, or is no iCalendar file, changes nothing.
int importCalendarFile(Package& package, TNodeData item, const QString& source, const CalendarImportChoices& choices,
                       const CommandIo& io);

} // namespace nw::cli
